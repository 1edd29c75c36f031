#pragma once
// The Windows backend: one frameless window of the system's own, drawn with GDI
// into a buffer (gdi_painting, gdi_text), pictures decoded by the Windows
// Imaging Component (wic_pictures), gamepads read through XInput
// (xinput_pads). What every backend decides (what a key or a pad does, which
// labels a frame draws, in what box and font) comes from the runtime; this
// backend translates the system's messages and draws.
//
// Features:
//  [x] Window: created hidden, shown on request, centred on the work area, with a taskbar entry and the program's icon.
//  [x] Window: position, move, minimise and restore.
//  [x] Drawing: the back colour, the picture at the top left (blended where transparent), the labels, the dotted focus.
//  [x] Drawing: the first frame straight into the window, later ones into a buffer first.
//  [x] Scale: per-monitor DPI aware, redrawn when moved to a monitor of another scale.
//  [x] Scale: the largest quarter at which the window fits its monitor's work area (down to a half).
//  [x] Scale: the picture enlarged smoothly, the text rendered and measured at the larger size, overhangs counted.
//  [x] Text: measured; captions that are not UTF-8 drawn with replacement marks.
//  [x] Mouse: presses and releases of the left, right and middle buttons, with shift state and click count.
//  [x] Mouse: releases outside the window (the pointer is captured while a button is held).
//  [x] Keys: Tab, Shift+Tab, the arrows, Home, End, Enter (keypad Enter too), Space; the Alt keys left to the system.
//  [x] Keys: each acts only when its press was seen while the window had the focus (seen_presses.h).
//  [x] Gamepads: D-pad, left stick and A through the system's XInput DLL, loaded once the first frame is up.
//  [x] Gamepads: acted on only while the window is in front; read every 16 ms while one is plugged in.
//  [x] Gamepads: empty slots looked at once a second (win32_wake.h).
//  [x] Pictures: BMP, PNG, JPEG, GIF and ICO, each by its own decoder, which must find the header's size.
//  [x] Reports: in a modal message box, the window drawn first; on standard error when there is one.
//  [x] Ending: a close request (Alt+F4, the taskbar, another program) and the session's end; at once under a report.
//  [x] Start watch: the loop waits on the watched programs' process handles, until the form's next deadline.
//  [x] Screen readers: MSAA (label_accessibility.h), set up when one first asks for the window's client object.
//  [ ] Pointer motion and wheel events.
//  [ ] Pads beyond XInput's; a pad in the report box.

#include <windows.h>

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/runtime/backend.h"
#include "platform/runtime/loop_wake.h"
#include "platform/runtime/pad_focus.h"
#include "platform/runtime/seen_presses.h"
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
    std::optional<WakeMilliseconds> untilWakes(std::optional<std::chrono::milliseconds> watchFor);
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
    // What the last reading found. The pads are read from the loop's start,
    // the first time as if one were plugged in: within a frame.
    bool padPlugged_ = false;
    bool lookingForPads_ = false;
    PadFocus padFocus_;
    // The key presses the window saw while it had the focus.
    SeenPresses presses_;

    std::unique_ptr<LabelAccessibility> accessibility_;  // once a screen reader has asked
};

}  // namespace platform
