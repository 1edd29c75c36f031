#pragma once
// The dots per inch a window is drawn at.

#include <windows.h>

namespace platform {

// Its monitor's where the system tells (Windows 10 1607 and later), else the
// system's.
UINT dotsPerInch(HWND window);

}  // namespace platform
