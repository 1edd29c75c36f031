#pragma once
// The Linux desktop backend: SDL2 with SDL_image, its text drawn by SdlText
// (SDL_ttf, faces found by fontconfig). One borderless window, drawn in
// software straight into its surface, which starts faster and smaller than any
// GPU renderer. What every backend decides (what a key or a pad does, which
// labels a frame draws, in what box and font) comes from the runtime; this
// backend translates SDL's events and draws.
//
// Implements:
// - the window: created hidden, shown on request, at the largest quarter of the
//   desktop's scale at which it fits the first display's work area (down to a
//   half), first placed centred in that area; its icon; position, move,
//   minimise and restore (a restore asked for before a minimise took effect is
//   carried out once it has);
// - drawing: the back colour, the form's picture at the top left, the labels
//   (transparent, clipped to their boxes; one line when auto-sized, else
//   wrapped at spaces and aligned line by line) and the focus as a dotted
//   rectangle; again on expose and restore, and before a report box shows,
//   once back on the screen where it was just restored;
// - a scaled desktop (GDK_SCALE or Xft.dpi, read once at start): the window
//   drawn that many times larger, the picture enlarged smoothly, the text
//   rendered at the larger size and measured there, given at 96 dpi rounded
//   up so that each box holds its whole text;
// - text: measuring; characters a face lacks taken from another face that has
//   them; bytes that are not UTF-8 shown as replacement marks; with no font at
//   all, or a font set-up not finished within 5 s, what was looked for and
//   where, and what to install, in a message box wrapped to the screen before
//   the program ends; a caption wrapped in a fixed box that its face cannot
//   hold drawn in another common face, or smaller;
// - the mouse: presses and releases of the left, right and middle buttons with
//   shift state and click count, releases outside the window included;
// - keys: Tab, Shift+Tab, the arrows, Home, End, Enter, keypad Enter, Space;
// - game controllers, opened once the first frame is up and when plugged in:
//   D-pad, left stick and south button; read every 16 ms while one is plugged
//   in; while none is, looked for as the input device folder changes and a
//   few times in the 3 s after (controller_looks.h), or twice a second where
//   that folder cannot be watched;
// - pictures: whose header the runtime checked, JPEG by libjpeg (stopped at a
//   scan beyond those the header counted) and the rest by SDL_image, each
//   only where its decoder reads the header's size; the first one while SDL
//   starts, and when a JPEG only as far as the window shows it, in the
//   window's pixel format;
// - the report on standard error (where nobody reads it any more, lost) and
//   in a modal message box;
// - ending: a close request from the window system, termination, interruption
//   and hang-up end the program, at once during the start-up (whatever holds
//   it) and while the report box is up;
// - displays: only display drivers are opened (X11, Wayland, or KMSDRM when
//   named); without a display, or with one that does not answer within 5 s,
//   the program ends at once, saying which it tried;
// - the start watch: while started programs are watched the loop wakes every
//   20 ms to look at them (SDL offers no wait on a process or descriptor);
//   otherwise it sleeps until an event;
// - screen readers: the window's labels as ATK objects over AT-SPI
//   (desktop_accessibility.h), set up after the first frame where a bus is.
// Lacks:
// - text input, pointer motion and wheel events;
// - a change of scale while it runs, a scaled report box;
// - repainting while the report box is up;
// - the keyboard or a pad in the report box beyond what the system's box does.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL.h>

#include "platform/runtime/backend.h"
#include "platform/runtime/label.h"
#include "platform/runtime/pad_focus.h"
#include "platform/desktop/linux/accessibility/desktop_accessibility.h"
#include "platform/desktop/linux/input/input_device_watch.h"
#include "platform/desktop/linux/frames/backdrop.h"
#include "platform/desktop/linux/frames/kept_tiles.h"
#include "platform/desktop/linux/text/sdl_text.h"

namespace platform {

class DesktopBackend : public Backend {
public:
    // `firstPicture`: the bytes of the picture the window shows first, decoded
    // while the window system starts; decodePicture hands that picture over
    // when asked for those very bytes. `firstPictureShown`, when given, is
    // the most of it the window can show (its client area): a JPEG is decoded
    // only that far.
    // `labelsShown`: labels the window will show, whose faces are opened and
    // captions rendered once meanwhile too, at 96 dots per inch.
    // `programName` names the program in the line it writes when it cannot go on.
    DesktopBackend(std::string programName, std::span<const unsigned char> firstPicture,
                   PixelSize firstPictureShown = {}, std::span<const LabelSettings> labelsShown = {});
    // Thrown by the constructor, once the line saying so is written, when no
    // display can be opened; what was set up beside it goes with the unwinding.
    struct NoDisplay {};
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    void createWindow(const WindowLook& look) override;
    float scale() override { return scale_; }
    void showWindow(Form& form) override;
    void hideWindow() override;
    PixelPoint windowPosition() override;
    void moveWindow(PixelPoint topLeft) override;
    void minimiseWindow() override;
    void restoreWindow() override;
    bool isMinimised() override { return minimised_; }
    void invalidate() override { dirty_ = true; }
    void repaintNow() override;
    PixelSize measureText(const Font& font, std::string_view text) override;
    PicturePtr decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) override;
    void runEventLoop(Form& form) override;
    void showReport(std::string_view title, std::string_view text) override;
    void accessibleChange(AccessibleChange change, const Label* label) override;

private:
    [[noreturn]] void fail(std::string_view what, const char* why) const;
    [[noreturn]] void failInBox(std::string_view what, const std::string& why) const;
    // The next event; false when none came before the next look at a watched
    // start, a held direction's repeat or the next look for a controller.
    bool nextEvent(SDL_Event& event, std::optional<std::chrono::milliseconds> watchFor);
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    void controller(const SDL_Event& event);
    void openGameControllers();
    void draw();
    void drawOnceRestored();
    bool isNewFrame(const SDL_Surface& target);
    void drawLabels(SDL_Surface* target);

    std::string programName_;
    SDL_Window* window_ = nullptr;
    float scale_ = 1.0f;
    Form* form_ = nullptr;  // known once the window is shown
    bool shown_ = false;
    bool minimised_ = false;
    bool restoreOnceMinimised_ = false;  // a restore asked for before the minimise took effect
    bool restoring_ = false;             // restored, and not yet back on the screen
    bool dirty_ = true;

    // The game controllers plugged in, by instance, and what their D-pads and
    // sticks hold, taken together.
    bool controllersStarted_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Wakes the loop as input devices come and go, for SDL to look; the last
    // change seen, by SDL's clock, sets the looks that follow it.
    std::optional<InputDeviceWatch> inputDevices_;
    std::optional<Uint64> lastDeviceChange_;
    PadInput padInput_;
    PadFocus padFocus_;

    Backdrop backdrop_;
    // What the labels and the focus stand on, kept from the last frame drawn
    // whole into this image, with the picture and the image it was drawn with;
    // the frames after it put back only that.
    KeptTiles underLabels_;
    bool wholeFrameDue_ = true;
    PicturePtr framePicture_;
    const void* framePixels_ = nullptr;
    PixelSize frameSize_;

    // The first picture, decoded early, until it is asked for.
    std::span<const unsigned char> firstPictureBytes_;
    PicturePtr firstPicture_;

    SdlText text_;

    // Screen readers' view of the window, once the first frame is up and where
    // accessibility is on; while the desktop says it is off, asked again as the
    // window gains the focus (a screen reader started later follows the focus).
    std::string title_;
    std::unique_ptr<DesktopAccessibility> accessibility_;
    bool accessibilityOffForNow_ = false;
};

}  // namespace platform
