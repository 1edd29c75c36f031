#pragma once
// The scale the X desktop asks for, which SDL does not read: GDK_SCALE when it
// holds a factor, else the X resource Xft.dpi that desktops set for their
// scaled text; 1 when neither says.

#include <optional>

struct _XDisplay;

namespace platform {

// What the scale is read from: GDK_SCALE's factor, or else a connection of its
// own to the display.
struct DesktopScaleSource {
    std::optional<float> factor;
    _XDisplay* display = nullptr;
};

// Needs nothing from SDL, so it can run beside SDL's start-up.
DesktopScaleSource openDesktopScaleSource();

// Reads the scale, and closes the connection. On the thread that runs SDL_Init,
// after it: Xlib's resource reading looks at the process's locale, which
// SDL_Init sets and puts back meanwhile, freeing the name read.
float readDesktopScale(DesktopScaleSource& source);

}  // namespace platform
