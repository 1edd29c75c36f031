# The desktop program: the logic on the SDL2 backend.
pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
# For the desktop's scale, which SDL does not read.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)

add_library(runtime_desktop STATIC platform/sdl/desktop_backend.cpp platform/sdl/desktop_scale.cpp)
target_link_libraries(runtime_desktop PUBLIC runtime_core runtime_sdl_picture PkgConfig::SDL2_TTF PkgConfig::FONTCONFIG
  PkgConfig::X11)

add_executable(launcher launcher/main.cpp)
set_target_properties(launcher PROPERTIES OUTPUT_NAME "~OXRProgMan")
target_link_libraries(launcher PRIVATE launcher_logic runtime_desktop)
