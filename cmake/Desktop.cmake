# The desktop program: the logic on the SDL2 backend.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# Text in runs by script, over the HarfBuzz that SDL_ttf shapes with, and in the
# order of the bidirectional algorithm. FriBidi is linked from its static
# archive where there is one, so that a program that never meets right-to-left
# text loads no library more for it.
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
find_library(LAUNCHER_FRIBIDI_ARCHIVE NAMES libfribidi.a HINTS ${FRIBIDI_LIBRARY_DIRS} NO_CACHE)
if(LAUNCHER_FRIBIDI_ARCHIVE)
  add_library(launcher_fribidi INTERFACE)
  target_include_directories(launcher_fribidi SYSTEM INTERFACE ${FRIBIDI_INCLUDE_DIRS})
  target_link_libraries(launcher_fribidi INTERFACE ${LAUNCHER_FRIBIDI_ARCHIVE})
else()
  add_library(launcher_fribidi ALIAS PkgConfig::FRIBIDI)
endif()
# For the desktop's scale, which SDL does not read, and for the close request
# that arrives while a report box is up.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

# Text: font matching, measuring and drawing, which need no display.
add_library(runtime_sdl_text STATIC platform/desktop/linux/text/sdl_text.cpp platform/desktop/linux/text/no_font_report.cpp)
target_link_libraries(runtime_sdl_text PUBLIC runtime_core PkgConfig::SDL2 PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG
  PkgConfig::HARFBUZZ launcher_fribidi)

# SDL's atoms interned in one round trip: Xlib only, so that the portable
# program's linker-wrapped XInternAtom can use it wherever SDL is linked.
add_library(x11_batched_atoms STATIC platform/desktop/linux/display/batched_atoms.cpp)
target_include_directories(x11_batched_atoms PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(x11_batched_atoms PUBLIC PkgConfig::X11)

add_library(runtime_desktop STATIC
  platform/desktop/linux/display/closed_stderr.cpp
  platform/desktop/linux/desktop_backend.cpp
  platform/desktop/linux/report_window.cpp
  platform/desktop/linux/display/desktop_startup.cpp
  platform/desktop/linux/display/desktop_scale.cpp
  platform/desktop/linux/display/display_deadline.cpp
  platform/desktop/linux/display/display_drivers.cpp
  platform/desktop/linux/frames/backdrop.cpp
  platform/desktop/linux/frames/focus_drawing.cpp
  platform/desktop/linux/frames/kept_tiles.cpp
  platform/desktop/linux/frames/released_copy.cpp
  platform/desktop/linux/display/session_end.cpp
  platform/desktop/linux/display/x11_late_wake_ups.cpp
  platform/desktop/linux/accessibility/desktop_accessibility.cpp
  platform/desktop/linux/accessibility/accessibility_status.cpp
  platform/desktop/linux/accessibility/accessibility_watch.cpp
  platform/desktop/linux/accessibility/bus_connection.cpp
  platform/desktop/linux/accessibility/dbus_library.cpp
  platform/desktop/linux/descriptor_watch.cpp
  platform/desktop/linux/child_end_wake.cpp
  platform/desktop/linux/desktop_wake.cpp
  platform/desktop/linux/input/input_device_watch.cpp
  platform/desktop/linux/input/x11_keys.cpp
  platform/desktop/linux/input/controller_looks.cpp
  platform/desktop/linux/accessibility/atk_library.cpp)
target_link_libraries(runtime_desktop PUBLIC runtime_core runtime_sdl_picture runtime_sdl_text x11_batched_atoms PkgConfig::X11 ${CMAKE_DL_LIBS})
# Accessibility: only the headers of ATK and GLib at build time; the libraries
# are loaded at run time where the desktop has them (platform/desktop/linux/accessibility/atk_library.h),
# and so is D-Bus's, which asks whether accessibility is on.
pkg_check_modules(ATK REQUIRED atk)
pkg_check_modules(DBUS REQUIRED dbus-1)
target_include_directories(runtime_desktop SYSTEM PRIVATE ${ATK_INCLUDE_DIRS} ${DBUS_INCLUDE_DIRS})

add_executable(launcher launcher/main.cpp)
set_target_properties(launcher PROPERTIES OUTPUT_NAME "${LAUNCHER_PROGRAM_NAME}")
target_link_libraries(launcher PRIVATE launcher_logic runtime_desktop)
# The program of every day puts its own XInternAtom before libX11's, for the
# shared SDL to find; the portable program wraps SDL's calls at link time
# instead (cmake/Portable.cmake).
if(NOT LAUNCHER_PORTABLE)
  target_sources(launcher PRIVATE platform/desktop/linux/display/interposed_intern_atom.cpp)
  target_link_options(launcher PRIVATE -Wl,--export-dynamic-symbol=XInternAtom)
endif()
