#pragma once
// The Windows backend: one frameless window of the system's own, drawn with GDI
// into a buffer (gdi_painting, gdi_text), pictures decoded by the Windows
// Imaging Component (wic_pictures), gamepads read through XInput
// (xinput_pads). What every backend decides (what a key or a pad does, which
// labels a frame draws, in what box and font) comes from the runtime; this
// backend translates the system's messages and draws.
//
// Implements:
// - the window: created hidden, shown on request, first placed centred on the
//   work area with its top-left corner on it, with a taskbar entry, the
//   caption as its title and the program file's own icon (icon resource 1, so
//   the look's icon bytes go unused); position, move, minimise and restore;
// - drawing: the first frame straight into the window, later ones in a
//   buffer first; the back colour, the form's picture at the top left (blended
//   where it is transparent), the labels (transparent, clipped to their boxes;
//   one line when auto-sized, else wrapped at spaces and aligned) and the
//   focus as a dotted rectangle;
// - scale: per-monitor DPI aware (declared in the manifest): the window drawn
//   at its monitor's scale, and again when moved to a monitor of another, or
//   at the largest quarter below it at which it fits that monitor's work area
//   (down to a half); the picture enlarged smoothly, the text rendered at the
//   larger size and measured there (the last italic letter's overhang
//   counted), given at 96 dpi rounded up;
// - text: measuring; captions that are not UTF-8 drawn with replacement marks
//   where they fail;
// - the mouse: presses and releases of the left, right and middle buttons with
//   shift state and click count, releases outside the window included (the
//   pointer is captured while a button is held);
// - keys: Tab, Shift+Tab, the arrows, Home, End, Enter (keypad Enter too) and
//   Space; Alt+F4 and the other Alt keys are left to the system;
// - gamepads through the system's XInput DLL, loaded once the first frame is
//   up (none: no gamepad), acted on only while the window is in front, read
//   every 16 ms while one is plugged in, every slot looked at once a second:
//   D-pad, left stick and the A button;
// - pictures: BMP, PNG, JPEG, GIF and ICO, whose header the runtime checked,
//   each by its own decoder, which must find the header's size; converted in
//   bands of rows;
// - the report in a modal message box, the window drawn before it, and on
//   standard error when the program has one;
// - ending: a close request from the desktop (Alt+F4, the taskbar, another
//   program) and the end of the session end the program, at once while the
//   report is up;
// - the start watch: the message loop also waits on the watched programs'
//   process handles, until the form's next deadline;
// - screen readers through MSAA (label_accessibility.h), set up when one
//   first asks for the window's client object.
// Lacks:
// - pointer motion and wheel events;
// - pads beyond XInput's, a pad in the report box.

#include <windows.h>

#include <memory>
#include <span>
#include <string>

#include "platform/runtime/backend.h"
#include "platform/runtime/pad_focus.h"
#include "platform/desktop/windows/gdi_text.h"
#include "platform/desktop/windows/label_accessibility.h"
#include "platform/desktop/windows/xinput_pads.h"

namespace platform {

class Win32Backend : public Backend {
public:
    // `programName` names the program in what it writes when it cannot go on.
    // `builtInPicture`: the bytes of the built-in picture, which decodePicture
    // takes, when asked for those very bytes, from the part decoded as the
    // program was built.
    Win32Backend(std::string programName, std::span<const unsigned char> builtInPicture);
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    void createWindow(const WindowLook& look) override;
    float scale() override { return scale_; }
    void showWindow(Form& form) override;
    void hideWindow() override;
    PixelPoint windowPosition() override;
    void moveWindow(PixelPoint topLeft) override;
    void minimiseWindow() override;
    void restoreWindow() override;
    bool isMinimised() override;
    void invalidate() override;
    void repaintNow() override;
    PixelSize measureText(const Font& font, std::string_view text) override;
    PicturePtr decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) override;
    void runEventLoop(Form& form) override;
    void showReport(std::string_view title, std::string_view text) override;
    void accessibleChange(AccessibleChange change, const Label* label) override;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void pointer(UINT message, WPARAM wParam, LPARAM lParam);
    void key(WPARAM virtualKey, LPARAM flags);
    void pollGamepads();
    void paint();
    void drawFrame(HDC target);
    const PicturePtr& shown(const PicturePtr& picture);

    std::string programName_;
    HWND window_ = nullptr;
    Colour backColour_ = 0;
    PixelSize lookSize_;    // at 96 dots per inch
    float scale_ = 1.0f;
    PixelSize clientSize_;  // at the scale
    Form* form_ = nullptr;  // known once the window is shown
    bool closeRequested_ = false;
    bool firstFrameDrawn_ = false;
    std::span<const unsigned char> builtInPicture_;
    GdiText text_;
    // The picture last enlarged, its scale, and the enlargement (null when the
    // system could not make it).
    PicturePtr enlargedFrom_;
    float enlargedScale_ = 1.0f;
    PicturePtr enlarged_;

    XInputPads pads_;
    UINT padPollInterval_ = 0;
    PadFocus padFocus_;

    std::unique_ptr<LabelAccessibility> accessibility_;  // once a screen reader has asked
};

}  // namespace platform
