#pragma once
// The end of the session ends the launcher as EXIT does, also while a report
// box holds the program in SDL's own loop: there SDL turns termination into a
// quit event that nobody reads until the box is dismissed, and the window's
// close request waits unread on the display connection.

#include <SDL.h>

namespace platform {

// The launcher's status when it ends as EXIT ends it.
inline constexpr int kEndedStatus = 0;

// Before the display opens. A hang-up ends the launcher as termination does
// (SDL turns that into its quit event), unless whoever started the launcher
// ignores hang-ups. Xlib is made safe for the report box's watch.
void prepareSessionEnd();

// Once SDL's events have started, before the display opens, until the event
// loop first runs: termination, interruption and hang-up end the launcher at
// once, whatever holds the start-up (a font file that never gives its bytes,
// a display that never answers), since SDL's quit event would wait unread.
// Afterwards each does again what it did before. A signal that whoever
// started the launcher ignores stays ignored.
void endAtOnceWhileStarting();
void startingOver();

// While this lasts (a report box is up over `owner`, which may be null):
// termination, interruption and hang-up end the launcher at once, a close
// request for `owner` does too (on X11), and the box, which SDL shows from a
// process of its own, goes with the launcher.
class ReportBoxWatch {
public:
    explicit ReportBoxWatch(SDL_Window* owner);
    ~ReportBoxWatch();
    ReportBoxWatch(const ReportBoxWatch&) = delete;
    ReportBoxWatch& operator=(const ReportBoxWatch&) = delete;
};

}  // namespace platform
