#pragma once
// Strings are UTF-8 inside the runtime and UTF-16 at the Windows boundary.
//
// File names on Windows are any sequence of 16-bit units, unpaired surrogates
// included; those travel as the three bytes UTF-8 would give them, so every
// name read from the system reaches it again unchanged. Bytes that are no
// UTF-8 at all become one replacement mark each.

#include <string>
#include <string_view>

namespace platform {

std::wstring toUtf16(std::string_view utf8);
std::string fromUtf16(std::wstring_view utf16);

}  // namespace platform
