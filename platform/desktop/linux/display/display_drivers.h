#pragma once
// Which of SDL's video drivers the launcher may open. Only those that put a
// window on a screen: SDL would otherwise fall back to an off-screen driver,
// and the launcher would run on where nobody can see or end it.

#include <string>

namespace platform {

// The variables the choice depends on; null where unset.
struct DisplayEnvironment {
    const char* videoDriver = nullptr;       // SDL_VIDEODRIVER
    const char* waylandDisplay = nullptr;    // WAYLAND_DISPLAY
    const char* waylandSocket = nullptr;     // WAYLAND_SOCKET
    const char* runtimeDirectory = nullptr;  // XDG_RUNTIME_DIR
};
DisplayEnvironment displayEnvironment();

// The drivers SDL_Init is to try, comma-separated, in order: the display
// drivers SDL_VIDEODRIVER names (any letter case), else X11, then Wayland
// where a Wayland display can be found.
std::string displayDriversFor(const DisplayEnvironment& environment);

// Sets the drivers SDL_Init tries, in order: those that SDL_VIDEODRIVER names,
// where it names display drivers, else X11, then Wayland where a Wayland
// display can be found. A driver chosen in the program itself, through SDL's
// hint (as the tests choose the display-less one), is left as it is.
void chooseDisplayDrivers();

// The displays the environment names, for the line that says none could be
// opened: `DISPLAY=":0", WAYLAND_DISPLAY not set`.
std::string displaysNamed();

}  // namespace platform
