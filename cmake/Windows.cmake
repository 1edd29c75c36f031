# The Windows program, cross-built with mingw-w64: the logic on the Win32
# backend, with system statements of its own, linked statically so that it is
# one file with nothing beside it.
enable_language(RC)
# windres takes none of the compiler's warning options.
set(CMAKE_RC_COMPILE_OBJECT "<CMAKE_RC_COMPILER> -O coff <DEFINES> <INCLUDES> <SOURCE> <OBJECT>")

target_compile_definitions(runtime_core PUBLIC UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_sources(runtime_core PRIVATE
  platform/system/windows/utf16.cpp
  platform/system/windows/current_directory.cpp
  platform/system/windows/directory_listing.cpp
  platform/system/windows/file_bytes.cpp
  platform/system/windows/file_deletion.cpp
  platform/system/windows/file_identity.cpp
  platform/system/windows/native_path.cpp
  platform/system/windows/program_start.cpp)

add_library(runtime_win32 STATIC
  platform/desktop/windows/win32_backend.cpp
  platform/desktop/windows/built_in_picture.cpp
  platform/desktop/windows/wic_library.cpp
  platform/desktop/windows/wic_pictures.cpp
  platform/desktop/windows/xinput_pads.cpp
  platform/desktop/windows/gdi_painting.cpp
  platform/desktop/windows/gdi_text.cpp
  platform/desktop/windows/installed_faces.cpp
  platform/desktop/windows/uniscribe_library.cpp
  platform/desktop/windows/monitor_dpi.cpp
  platform/desktop/windows/report_box_text.cpp
  platform/desktop/windows/win32_keys.cpp
  platform/desktop/windows/win32_wake.cpp
  platform/desktop/windows/label_accessibility.cpp
  platform/system/windows/system_library.cpp)
# oleacc is loaded at run time, when a screen reader first asks; so are COM and
# the imaging component for a picture (wic_library.cpp), whose library gives
# only the GUIDs.
target_link_libraries(runtime_win32 PUBLIC runtime_core windowscodecs uuid oleaut32 ole32 gdi32 user32)

# The program file's icon, manifest and version; windres finds them beside the
# script, and the version in the build directory.
set(resources ${CMAKE_CURRENT_SOURCE_DIR}/window/resources)
configure_file(${resources}/launcher_version.h.in ${CMAKE_CURRENT_BINARY_DIR}/launcher_version.h @ONLY)
set_property(SOURCE window/resources/launcher.rc APPEND PROPERTY INCLUDE_DIRECTORIES
  ${resources} ${CMAKE_CURRENT_BINARY_DIR})
# The built-in picture's top-left part that the window shows at 96 dpi (its
# client area, 11850 x 8745 twips in window/form1_definition.h), decoded by
# libjpeg-turbo's own tool and packed into the resources as a bitmap: the
# program draws it from there instead of decoding the whole picture
# (built_in_picture.cpp).
find_program(DJPEG djpeg REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(shown_part ${CMAKE_CURRENT_BINARY_DIR}/background_shown.dib)
add_custom_command(OUTPUT ${shown_part}
  COMMAND ${DJPEG} -crop 790x583+0+0 -outfile ${shown_part}.ppm ${resources}/background.jpg
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/cmake/PixmapToDib.py ${shown_part}.ppm ${shown_part}
  DEPENDS ${resources}/background.jpg ${CMAKE_CURRENT_SOURCE_DIR}/cmake/PixmapToDib.py
  VERBATIM)
set_property(SOURCE window/resources/launcher.rc APPEND PROPERTY OBJECT_DEPENDS
  ${resources}/icon.ico ${resources}/launcher.manifest ${CMAKE_CURRENT_BINARY_DIR}/launcher_version.h ${shown_part})

add_executable(launcher WIN32 launcher/main_win32.cpp window/resources/launcher.rc)
set_target_properties(launcher PROPERTIES OUTPUT_NAME "${LAUNCHER_PROGRAM_NAME}")
target_link_libraries(launcher PRIVATE launcher_logic runtime_win32)
target_link_options(launcher PRIVATE -municode -static)
# Sections aligned in the file as in memory: Wine then maps the program file
# as it is, page by page as it is used, instead of reading all of it, the
# built-in picture's rows included, before the program starts.
target_link_options(launcher PRIVATE -Wl,--file-alignment,4096)
# A release build is the file players get: no symbols in it.
target_link_options(launcher PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

# The stand-in for a game's program in the tests under Wine.
add_executable(recording_program WIN32 tests/support/recording_program_win32.cpp)
target_compile_definitions(recording_program PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(recording_program PRIVATE -municode -static)

# Sends one window the messages that other programs and the system send.
add_executable(window_closer WIN32 tests/support/window_closer_win32.cpp)
target_compile_definitions(window_closer PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_libraries(window_closer PRIVATE shell32)
target_link_options(window_closer PRIVATE -municode -static)

# The benchmark's baseline under Wine: a bare window of the launcher's size.
enable_language(C)
add_executable(bare_window WIN32 bench/bare_window_win32.c)
target_link_options(bare_window PRIVATE -municode -static)

# A screen reader's side of MSAA, for the tests of what one finds.
add_executable(msaa_client tests/support/msaa_client_win32.cpp)
target_compile_definitions(msaa_client PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_libraries(msaa_client PRIVATE oleacc oleaut32 ole32 shell32 user32)
target_link_options(msaa_client PRIVATE -municode -static)

# Reads the system's message box as another program sees it: its place, the
# work area, its text and the room that text needs.
add_executable(report_box_reader tests/support/report_box_reader_win32.cpp)
target_compile_definitions(report_box_reader PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_libraries(report_box_reader PRIVATE shell32 user32 gdi32)
target_link_options(report_box_reader PRIVATE -municode -static)

# A DLL dropped into the game's directory under a system DLL's name.
add_library(planted_library SHARED tests/support/planted_library_win32.cpp)
target_compile_definitions(planted_library PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
set_target_properties(planted_library PROPERTIES PREFIX "")
# Aligned in the file as in memory, Wine maps it from the file, so that the
# tests see it among the process's mappings however it was loaded.
target_link_options(planted_library PRIVATE -static -Wl,--file-alignment,4096)

enable_testing()
add_subdirectory(tests/e2e-wine)

# The version the system shows in the program file's properties.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME version_resource
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/version_resource_test.py
    $<TARGET_FILE:launcher> ${PROJECT_VERSION})
set_tests_properties(version_resource PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")

# The program file imports only DLLs the system keeps to its own copy.
add_test(NAME import_table
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/import_table_test.py $<TARGET_FILE:launcher>)
set_tests_properties(import_table PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")

# The built-in picture's shown part is there in the form drawn straight from the file.
add_test(NAME shown_part_resource
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/tests/shown_part_resource_test.py $<TARGET_FILE:launcher>)
set_tests_properties(shown_part_resource PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
