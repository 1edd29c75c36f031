# The desktop program: the logic on the SDL2 backend.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# For the desktop's scale, which SDL does not read, and for the close request
# that arrives while a report box is up.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Text: font matching, measuring and drawing, which need no display.
add_library(runtime_sdl_text STATIC platform/sdl/sdl_text.cpp platform/sdl/no_font_report.cpp)
target_link_libraries(runtime_sdl_text PUBLIC runtime_core PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG)

add_library(runtime_desktop STATIC
  platform/sdl/closed_stderr.cpp
  platform/sdl/desktop_backend.cpp
  platform/sdl/desktop_scale.cpp
  platform/sdl/display_deadline.cpp
  platform/sdl/display_drivers.cpp
  platform/sdl/kept_tiles.cpp
  platform/sdl/released_copy.cpp
  platform/sdl/session_end.cpp
  platform/sdl/x11_late_wake_ups.cpp
  platform/sdl/desktop_accessibility.cpp
  platform/sdl/accessibility_status.cpp
  platform/sdl/descriptor_watch.cpp
  platform/sdl/input_device_watch.cpp
  platform/sdl/controller_looks.cpp
  platform/sdl/atk_library.cpp)
target_link_libraries(runtime_desktop PUBLIC runtime_core runtime_sdl_picture runtime_sdl_text PkgConfig::X11 ${CMAKE_DL_LIBS})
# Accessibility: only the headers of ATK and GLib at build time; the libraries
# are loaded at run time where the desktop has them (platform/sdl/atk_library.h),
# and so is D-Bus's, which asks whether accessibility is on.
pkg_check_modules(ATK REQUIRED atk)
pkg_check_modules(DBUS REQUIRED dbus-1)
target_include_directories(runtime_desktop SYSTEM PRIVATE ${ATK_INCLUDE_DIRS} ${DBUS_INCLUDE_DIRS})

add_executable(launcher launcher/main.cpp)
set_target_properties(launcher PROPERTIES OUTPUT_NAME "${LAUNCHER_PROGRAM_NAME}")
target_link_libraries(launcher PRIVATE launcher_logic runtime_desktop)
