# Turns a file into a C++ source that defines `std::span<const unsigned char> NAME()`
# in namespace window. Run as: cmake -DINPUT=... -DOUTPUT=... -DNAME=... -P EmbedFile.cmake
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR byte_count "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; do not edit.\n#include <span>\n\nnamespace window {\nnamespace {\nconst unsigned char kBytes[${byte_count}] = {\n${bytes}\n};\n}  // namespace\n\nstd::span<const unsigned char> ${NAME}() { return kBytes; }\n\n}  // namespace window\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
