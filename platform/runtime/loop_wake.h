#pragma once
// When the event loop next wakes for the form's own sake, the same on every
// backend: for the start watch's next look, for a held direction's repeat, and
// for the next reading of a gamepad plugged in. A backend adds the wake-ups
// only it needs (its own loop_wake.h) and waits no longer than that.

#include <chrono>
#include <cstdint>
#include <optional>

namespace platform {

using WakeMilliseconds = std::uint64_t;

// How often a gamepad plugged in is read: every frame is soon enough for a hand.
inline constexpr WakeMilliseconds kPadPoll = 16;

struct FormDeadlines {
    // Until the start watch's next look; nothing while no start is watched.
    std::optional<std::chrono::milliseconds> untilStartLook;
    // Until a held direction's next repeat; nothing while none is held.
    std::optional<WakeMilliseconds> untilPadRepeat;
    // A gamepad is plugged in: it is read as the loop wakes.
    bool padPlugged = false;
};

// The longest the loop may sleep for the form; nothing: until an event comes.
std::optional<WakeMilliseconds> untilFormWakes(const FormDeadlines& deadlines);

// The earlier of two waits, either of which may be none.
std::optional<WakeMilliseconds> earlier(std::optional<WakeMilliseconds> a, std::optional<WakeMilliseconds> b);

}  // namespace platform
