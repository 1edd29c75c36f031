#pragma once
// The dots per inch a window is drawn at, and the room its monitor has.

#include <windows.h>

#include "platform/runtime/look.h"

namespace platform {

// Its monitor's where the system tells (Windows 10 1607 and later), else the
// system's.
UINT dotsPerInch(HWND window);

// The part of a monitor the taskbar and other docked bars leave; no size when
// the system cannot tell.
PixelSize workAreaSize(HMONITOR monitor);

}  // namespace platform
