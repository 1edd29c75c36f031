#pragma once
// What the runtime needs from a screen. The controls, file lists and error model
// know nothing of any windowing library; a backend draws the window from the
// Form's state (the labels as label_drawing.h says) and feeds the pointer's
// events back to the Form, its keys through focus_keys.h and its gamepads
// through pad_focus.h.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/picture_header.h"

namespace platform {

class Form;
class Label;

// What a screen reader is told of as the window changes.
enum class AccessibleChange {
    FocusMoved,    // the keyboard focus went to another label (the label; null when none holds it)
    NameChanged,   // a label's caption changed
    ItemsChanged,  // labels made, gone, shown, hidden or moved: which labels stand where
};

struct WindowLook {
    std::string title;
    PixelSize clientSize;  // at 96 dots per inch
    Colour backColour = 0;
    std::span<const unsigned char> icon;  // an ICO file
};

class Backend {
public:
    virtual ~Backend() = default;

    // The window: created hidden, shown once Load has returned; from then on it
    // shows `form`.
    virtual void createWindow(const WindowLook& look) = 0;
    // The desktop's scale factor, 1 at 96 dots per inch: the window is drawn
    // that many times larger, and the positions of the window and the pointer
    // are in the desktop's own pixels. Text sizes are at 96 dots per inch.
    virtual float scale() = 0;
    virtual void showWindow(Form& form) = 0;
    // Gone from the screen until shown again: while the program's End waits.
    virtual void hideWindow() = 0;
    virtual PixelPoint windowPosition() = 0;  // screen position of the top-left corner
    virtual void moveWindow(PixelPoint topLeft) = 0;
    virtual void minimiseWindow() = 0;
    virtual void restoreWindow() = 0;
    virtual bool isMinimised() = 0;

    // Something the window shows has changed: draw it again when convenient.
    virtual void invalidate() = 0;
    // Draw it again now.
    virtual void repaintNow() = 0;

    // Size of one line of text in a font, for auto-sized labels.
    virtual PixelSize measureText(const Font& font, std::string_view text) = 0;

    // The picture in a file's bytes, whose header the runtime has read and
    // found within its bounds (picture_header.h): each format by its own
    // decoder, which must find the size the header declares. Null when it
    // does not, or this backend cannot decode the picture.
    virtual PicturePtr decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) = 0;

    // Delivers events to the form until it has ended. While the form watches
    // started programs (Form::watchStarts), it also asks the form again when
    // one has ended or when the form said it would next need asking.
    virtual void runEventLoop(Form& form) = 0;

    // The run-time error report, shown modally.
    virtual void showReport(std::string_view title, std::string_view text) = 0;

    // Something a screen reader is told of has changed (accessible_items.h
    // holds what it sees). `label`: the label concerned, when there is one.
    // Called often while labels are made: a backend notes it and tells later.
    virtual void accessibleChange(AccessibleChange /*change*/, const Label* /*label*/) {}
};

}  // namespace platform
