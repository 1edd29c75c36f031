#pragma once
// The scale the X desktop asks for, which SDL does not read: GDK_SCALE when it
// holds a factor, else the X resource Xft.dpi that desktops set for their
// scaled text; 1 when neither says.

namespace platform {

// Opens a connection of its own to the display, so it can run beside SDL's
// start-up; needs nothing from SDL.
float readDesktopScale();

}  // namespace platform
