#pragma once
// The run-time error report as a window of the launcher's own: its text drawn
// as the labels draw theirs (every script, at the desktop's scale), wrapped to
// fit the work area (report_layout.h), with an OK button below. Over the main
// window it is a dialog transient for it and modal to it; before the main
// window is shown, a normal window centred in the work area.
//
// Enter, keypad Enter, Escape and Space close it, but only a press seen while
// it has the focus (seen_presses.h); so does a click on OK, and the desktop's
// close. A gamepad does nothing here. What the backend's loop does while it is
// up is the backend's.

#include <string>

#include <SDL.h>

#include "platform/runtime/report_layout.h"
#include "platform/runtime/seen_presses.h"
#include "platform/desktop/linux/text/sdl_text.h"

namespace platform {

class ReportWindow {
public:
    // Shown at once, at `scale`, over `owner` (null before the main window is
    // shown). `failed()` when it could not be made.
    ReportWindow(SdlText& text, SDL_Window* owner, float scale, Colour backColour, const std::string& title,
                 const std::string& message);
    ~ReportWindow();
    ReportWindow(const ReportWindow&) = delete;
    ReportWindow& operator=(const ReportWindow&) = delete;

    bool failed() const { return window_ == nullptr; }
    SDL_Window* window() const { return window_; }
    Uint32 id() const { return id_; }
    bool closed() const { return closed_; }
    void close() { closed_ = true; }
    const ReportLayout& layout() const { return layout_; }

    // One event for this window (its windowID is id()); the keys' presses and
    // releases go through `presses`, which the backend starts over as the
    // focus comes.
    void handle(const SDL_Event& event, SeenPresses& presses);
    void draw();

private:
    bool onButton(int x, int y) const;

    SdlText& text_;
    SDL_Window* window_ = nullptr;
    Uint32 id_ = 0;
    Colour backColour_;
    ReportLayout layout_;
    bool closed_ = false;
    bool pressedOnButton_ = false;
};

// The font a report's text is drawn in, at 96 dots per inch.
Font reportFont();

}  // namespace platform
