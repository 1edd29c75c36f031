#pragma once
// The desktop's start-up: SDL's hints, its events and video opened with the
// display's deadline, and beside SDL_Init, on threads of their own, the font
// set-up, the first picture's decoding and the reading of the desktop's scale.
// It ends in one of three ways where it cannot go on: without a display, said on
// standard error (the caller ends); without a display nor fonts ready, said
// and ended at once; with a display and no fonts ready in time, said in a box
// and ended.

#include <functional>
#include <span>
#include <string>

#include "platform/runtime/label.h"
#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"
#include "platform/desktop/linux/text/sdl_text.h"

namespace platform {

struct DesktopStartup {
    bool displayOpened = false;  // false once the line saying so is written
    PicturePtr firstPicture;     // null where its shown part could not be decoded
    float scale = 1.0f;          // the desktop's, as read at start
};

// `text` gets its configuration and has `labelsShown` readied at 96 dots per
// inch while SDL_Init lasts; `firstPicture` is decoded as far as
// `firstPictureShown`. `failInBox` ends the program with a box saying what and why.
DesktopStartup startDesktop(const std::string& programName, SdlText& text, std::span<const unsigned char> firstPicture,
                            PixelSize firstPictureShown, std::span<const LabelSettings> labelsShown,
                            const std::function<void(std::string_view what, const std::string& why)>& failInBox);

}  // namespace platform
