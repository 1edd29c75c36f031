#pragma once
// The report's text as the system's message box is given it. The box wraps
// at spaces, but a word wider than the screen (a long path with no space) it
// lays out on one line and grows to hold it, off the screen's edges; such a
// word is broken into lines here, only in what the box shows.

#include <windows.h>

#include <string>
#include <string_view>

namespace platform {

// `text` in UTF-16 with line feeds in each word too wide for three quarters of
// the work area of the monitor that `owner` (or, with none, the primary
// monitor) is on, measured in the message font at that monitor's scale.
std::wstring reportBoxText(std::string_view text, HWND owner);

}  // namespace platform
