#pragma once
// How long the Linux event loop waits: as long as the form allows
// (platform/runtime/loop_wake.h), and no longer than the next look for a game
// controller (controller_looks.h) or 5 s. SDL's wait on X gives up, as if timed
// out, when the connection was readable and held no event, and an event Xlib
// has already read while waiting for a reply leaves the connection unreadable:
// so the loop never waits for ever.

#include <optional>

#include "platform/runtime/loop_wake.h"
#include "platform/desktop/linux/input/controller_looks.h"

namespace platform {

inline constexpr WakeMilliseconds kLongestWait = 5000;
// How often the loop looks at watched starts where their ends cannot wake it.
inline constexpr WakeMilliseconds kStartLookInterval = 20;

struct DesktopDeadlines {
    std::optional<WakeMilliseconds> forForm;  // untilFormWakes
    // No controller is plugged in, and SDL looks for one as the loop wakes.
    bool lookingForControllers = false;
    // What untilControllerLook is told: whether the input device folder's
    // changes are seen, and the time since it last changed.
    bool deviceChangesSeen = false;
    std::optional<LookMilliseconds> sinceDeviceChange;
    // A start is watched, and its end cannot wake the loop (child_end_wake.h).
    bool startEndsUnseen = false;
};

WakeMilliseconds untilDesktopWakes(const DesktopDeadlines& deadlines);

}  // namespace platform
