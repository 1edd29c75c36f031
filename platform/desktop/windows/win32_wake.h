#pragma once
// How long the Windows event loop waits: as long as the form allows
// (platform/runtime/loop_wake.h), and, while XInput is there and no gamepad is
// plugged in, no longer than the next look for one: XInput tells of none
// plugged in. A watched program's end and every message wake it anyway.

#include <optional>

#include "platform/runtime/loop_wake.h"

namespace platform {

// Reading a slot with no pad in it is slow: the empty slots are looked at this often.
inline constexpr WakeMilliseconds kPadLookInterval = 1000;

struct Win32Deadlines {
    std::optional<WakeMilliseconds> forForm;  // untilFormWakes
    // XInput is there and no pad is plugged in.
    bool lookingForPads = false;
};

// Nothing: until a message comes or a watched program ends.
std::optional<WakeMilliseconds> untilWin32Wakes(const Win32Deadlines& deadlines);

}  // namespace platform
