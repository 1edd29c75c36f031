# The portable desktop program: one file that runs on any x86-64 Linux whose C
# library is as new as the one it was built on or newer. Every library found
# with pkg_check_modules(... IMPORTED_TARGET ...) is linked from its static
# archive, with the static archives of its own dependencies (pkg-config
# --static), except:
#  - the C library and the X11 client libraries that every X desktop has, whose
#    version must match the system's (locale data, protocol extensions): libX11,
#    libX11-xcb, libxcb and libXext;
#  - the libraries that SDL and SDL_ttf call but an X desktop may lack: the X11
#    extension libraries and HarfBuzz (of which Debian ships no static archive).
#    They are loaded when first called, and the program runs without each where
#    it is missing (platform/portable/loaded_*.cpp, text_shaping.cpp);
#  - SDL's audio and non-X11 display drivers, which the window never uses and
#    whose libraries ship no static archive: SDL is told they are absent
#    (platform/portable/left_out_sdl_drivers.cpp);
#  - SDL's D-Bus connection, for input methods and the screen saver, which the
#    window never uses (platform/portable/left_out_sdl_dbus.cpp).
# A new dependency needs nothing here when it ships a static archive; one that
# does not goes into LAUNCHER_PORTABLE_SHARED or LAUNCHER_PORTABLE_LEFT_OUT.
# scripts/check-portable.sh checks the result.

set(LAUNCHER_PORTABLE_SHARED
  c m dl pthread rt
  X11 X11-xcb Xext xcb Xau Xdmcp)
set(LAUNCHER_PORTABLE_LEFT_OUT
  asound pulse pulse-simple samplerate sndio jack pipewire-0.3
  wayland-client wayland-cursor wayland-egl xkbcommon decor-0 drm gbm
  Xcursor Xi Xfixes Xrandr Xss Xrender Xinerama Xxf86vm
  harfbuzz glib-2.0 graphite2 pcre2-8)

# The link list of one pkg-config module: its static archives in pkg-config's
# order, then the shared libraries, last, so that no archive is searched for
# what a shared library lacks.
function(portable_link_list out module_prefix)
  set(archives)
  set(shared)
  foreach(name IN LISTS ${module_prefix}_STATIC_LIBRARIES)
    if(name IN_LIST LAUNCHER_PORTABLE_LEFT_OUT)
      continue()
    elseif(name IN_LIST LAUNCHER_PORTABLE_SHARED)
      list(APPEND shared ${name})
      continue()
    endif()
    find_library(LAUNCHER_PORTABLE_ARCHIVE_${name} NAMES lib${name}.a
      HINTS ${${module_prefix}_STATIC_LIBRARY_DIRS} NO_CACHE)
    if(NOT LAUNCHER_PORTABLE_ARCHIVE_${name})
      message(FATAL_ERROR "No static archive of lib${name} (needed by ${module_prefix}): install its -dev "
        "package, or list it in LAUNCHER_PORTABLE_SHARED or LAUNCHER_PORTABLE_LEFT_OUT (cmake/Portable.cmake)")
    endif()
    list(APPEND archives ${LAUNCHER_PORTABLE_ARCHIVE_${name}})
  endforeach()
  list(REMOVE_DUPLICATES shared)
  set(${out} ${archives} ${shared} PARENT_SCOPE)
endfunction()

# The stand-ins take the place of SDL's driver tables: their sizes must be the
# archive's.
find_library(LAUNCHER_PORTABLE_SDL2_ARCHIVE NAMES libSDL2.a HINTS ${SDL2_STATIC_LIBRARY_DIRS} NO_CACHE)
execute_process(COMMAND ${CMAKE_NM} -S --defined-only ${LAUNCHER_PORTABLE_SDL2_ARCHIVE}
  OUTPUT_VARIABLE sdl_symbols ERROR_QUIET)
if(NOT sdl_symbols MATCHES " 0+18 D X11_bootstrap\n" OR NOT sdl_symbols MATCHES " 0+20 D DUMMYAUDIO_bootstrap\n")
  message(FATAL_ERROR "SDL's driver tables in ${LAUNCHER_PORTABLE_SDL2_ARCHIVE} are not the size that "
    "platform/portable/left_out_sdl_drivers.cpp gives them")
endif()

# What the static archives need beside them, linked into every program that
# links them: the stand-ins for SDL's left-out drivers and SDL_image's unused
# decoders, for the libraries loaded when first called, what keeps the C
# library's newest symbols out, and the hand-back of the relocation table that
# their pointers make large.
pkg_check_modules(PORTABLE_HEADERS REQUIRED freetype2 harfbuzz xcursor xi xfixes xrandr xscrnsaver)
add_library(portable_glue OBJECT
  platform/portable/left_out_image_decoders.cpp
  platform/portable/left_out_sdl_drivers.cpp
  platform/portable/left_out_sdl_dbus.cpp
  platform/portable/loaded_library.cpp
  platform/portable/loaded_x11_extensions.cpp
  platform/portable/older_c_library.cpp
  platform/portable/read_once_relocations.cpp
  platform/portable/wrapped_intern_atom.cpp)
# SDL_ttf's: its text lay-out, on the FreeType linked in beside it.
add_library(portable_text_glue OBJECT platform/portable/text_shaping.cpp)
foreach(glue portable_glue portable_text_glue)
  target_include_directories(${glue} PRIVATE ${PROJECT_SOURCE_DIR} ${SDL2_IMAGE_INCLUDE_DIRS} ${SDL2_INCLUDE_DIRS})
  target_include_directories(${glue} SYSTEM PRIVATE ${PORTABLE_HEADERS_INCLUDE_DIRS})
  target_compile_definitions(${glue} PRIVATE LAUNCHER_PROGRAM_NAME="${LAUNCHER_PROGRAM_NAME}")
endforeach()

get_directory_property(imported_targets IMPORTED_TARGETS)
foreach(target IN LISTS imported_targets)
  if(target MATCHES "^PkgConfig::(.+)$")
    portable_link_list(link_list ${CMAKE_MATCH_1})
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${link_list})
  endif()
endforeach()
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_LIBRARIES $<TARGET_OBJECTS:portable_glue>
  x11_batched_atoms)
# SDL's atoms interned in one round trip (platform/portable/wrapped_intern_atom.cpp).
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_LINK_OPTIONS -Wl,--wrap=XInternAtom)
set_property(TARGET PkgConfig::SDL2_TTF APPEND PROPERTY INTERFACE_LINK_LIBRARIES
  $<TARGET_OBJECTS:portable_text_glue> runtime_core)

# The C++ runtime is linked in too; a shared library only when the program uses
# it; the archives' unused sections left out; no symbols in a release build.
# HarfBuzz, once loaded, works on the faces of the FreeType linked in here, so
# FreeType's functions are the ones it finds, not those of the system's copy
# that it brings along.
target_link_options(launcher PRIVATE -static-libstdc++ -static-libgcc -Wl,--as-needed -Wl,--gc-sections
  "-Wl,--export-dynamic-symbol=FT_*" $<$<CONFIG:Release,MinSizeRel>:-s>)
