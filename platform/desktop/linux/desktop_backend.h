#pragma once
// The Linux desktop backend: SDL2 with SDL_image, its text drawn by SdlText
// (SDL_ttf, faces found by fontconfig). One borderless window, drawn in
// software straight into its surface, which starts faster and smaller than any
// GPU renderer. What every backend decides (what a key or a pad does, which
// labels a frame draws, in what box and font) comes from the runtime; this
// backend translates SDL's events and draws.
//
// Features:
//  [x] Window: created hidden, shown on request, centred on the first display's work area, with its icon.
//  [x] Window: position, move, minimise and restore (a restore asked for before the minimise took effect waits).
//  [x] Drawing: the back colour, the picture at the top left, the labels and the dotted focus (frames/backdrop.h).
//  [x] Drawing: again on expose and restore, and before a report box shows, once the window is back on the screen.
//  [x] Scale: GDK_SCALE or Xft.dpi read once at start, at the largest quarter that fits the work area (down to a half).
//  [x] Scale: the picture enlarged smoothly, the text rendered and measured at the larger size.
//  [x] Text: measured; a face's missing characters from another face; bytes that are not UTF-8 as replacement marks.
//  [x] Text: no font, or a font set-up longer than 5 s, said in a box with what to install, then the program ends.
//  [x] Text: a caption wrapped in a fixed box its face cannot hold drawn in another common face, or smaller.
//  [x] Mouse: presses and releases of the left, right and middle buttons, with shift state and click count.
//  [x] Mouse: releases outside the window.
//  [x] Keys: Tab, Shift+Tab, the arrows, Home, End, Enter, keypad Enter, Space.
//  [x] Keys: each acts only when its press was seen while the window had the focus (seen_presses.h).
//  [x] Keys: each press and release offered first, as the X server told it, to a screen reader that listens to
//      keys; one it takes does nothing here (key_hand_off.h).
//  [x] Game controllers: D-pad, left stick and south button, opened once the first frame is up and when plugged in.
//  [x] Game controllers: read every 16 ms while one is plugged in; looked for as /dev/input changes.
//  [x] Pictures: JPEG by libjpeg, the rest by SDL_image, each where its decoder reads the header's size.
//  [x] Pictures: the first one decoded while SDL starts, a JPEG only as far as the window shows it.
//  [x] Reports: on standard error (lost where nobody reads it) and in a modal window of the launcher's own
//      (report_window.h), at the window's scale, under which the loop runs: the window is drawn, screen readers
//      are answered and their presses refused; where that window cannot be made, in the system's box.
//  [x] Ending: a close request, termination, interruption and hang-up; at once during start-up and under a report
//      (the main window's close too).
//  [x] Displays: only display drivers opened (X11, Wayland, KMSDRM when named); none, or no answer in 5 s, ends it.
//  [x] Start watch: a watched program's end wakes the loop at once (child_end_wake.h); no looking in between.
//  [x] Idle: the loop sleeps until an event, a deadline of the form, a look for a controller, or 5 s (desktop_wake.h).
//  [x] Screen readers: the labels as ATK objects over AT-SPI, set up after the first frame (desktop_accessibility.h)
//      once the session bus, asked off the window's thread, says accessibility is on, or as soon as it comes on
//      (accessibility_watch.h); nothing a bus does holds the window.
//  [ ] Text input, pointer motion and wheel events.
//  [ ] A change of scale while it runs.
//  [ ] A pad in the report.

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <SDL.h>

#include "platform/runtime/backend.h"
#include "platform/runtime/key_hand_off.h"
#include "platform/runtime/label.h"
#include "platform/runtime/pad_focus.h"
#include "platform/runtime/seen_presses.h"
#include "platform/desktop/linux/accessibility/accessibility_watch.h"
#include "platform/desktop/linux/accessibility/desktop_accessibility.h"
#include "platform/desktop/linux/child_end_wake.h"
#include "platform/desktop/linux/input/input_device_watch.h"
#include "platform/desktop/linux/frames/backdrop.h"
#include "platform/desktop/linux/frames/kept_tiles.h"
#include "platform/desktop/linux/text/sdl_text.h"

namespace platform {

class ReportWindow;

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
    // The next event; false when none came before the wait ran out
    // (desktop_wake.h).
    bool nextEvent(SDL_Event& event, std::optional<std::chrono::milliseconds> watchFor);
    void handle(const SDL_Event& event);
    void key(const SDL_KeyboardEvent& event);
    // An X event as SDL hands it over: a key's is offered to screen readers.
    void systemEvent(const SDL_SysWMmsg& message);
    // Whether SDL's key event, made of the last X event, is the window's.
    bool keyActs(bool press);
    void controller(const SDL_Event& event);
    void openGameControllers();
    void draw();
    void drawOnceRestored();
    bool isNewFrame(const SDL_Surface& target);
    void drawLabels(SDL_Surface* target);
    void runUnderReport(ReportWindow& report);
    [[noreturn]] static void endUnderReport();
    void focusGained();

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
    // Wakes the loop as a watched program ends; from the first start watched.
    std::optional<ChildEndWake> childEnds_;
    PadInput padInput_;
    PadFocus padFocus_;
    // The window's own colour, which a report stands on too.
    Colour reportColour_ = 0;
    // The key presses the main window and any report window saw.
    SeenPresses presses_;
    // The keys down as a window gained the focus, by their X codes: SDL drops
    // the release of a key whose press it never saw, so their releases are
    // read from the X events themselves while any is down.
    std::map<unsigned, SeenPresses::Key> heldAtFocus_;
    bool watchingHeldKeys_ = false;
    void heldKeyReleased(unsigned keycode);
    void forgetHeldKeys();
    void stopWatchingHeldKeysWhenNoneIsDown();

    // What a frame drawn whole stands on.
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

    // Screen readers' view of the window, once the first frame is up and the
    // watch, off the window's thread, has found accessibility on and its bus
    // answering; while it is off, the watch follows its changes (or asks
    // again as the window gains the focus, where the bus will not tell them).
    std::string title_;
    std::unique_ptr<AccessibilityWatch> accessibilityWatch_;
    std::unique_ptr<DesktopAccessibility> accessibility_;
    void accessibilityAnswered();
    // Keys screen readers see first: the last X key event's verdict, for the
    // SDL key event made of it, which follows it.
    KeyHandOff keyHandOff_;
    struct LastKey {
        bool press;
        bool acts;
    };
    std::optional<LastKey> lastKey_;
};

}  // namespace platform
