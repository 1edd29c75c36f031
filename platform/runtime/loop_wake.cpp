#include "platform/runtime/loop_wake.h"

#include <algorithm>

namespace platform {

std::optional<WakeMilliseconds> earlier(std::optional<WakeMilliseconds> a, std::optional<WakeMilliseconds> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::optional<WakeMilliseconds> untilFormWakes(const FormDeadlines& deadlines) {
    std::optional<WakeMilliseconds> wait;
    // The start watch never asks for less than 1 ms, nor for a time gone by.
    if (deadlines.untilStartLook)
        wait = static_cast<WakeMilliseconds>(std::max<std::chrono::milliseconds::rep>(deadlines.untilStartLook->count(), 0));
    wait = earlier(wait, deadlines.untilPadRepeat);
    if (deadlines.padPlugged) wait = earlier(wait, kPadPoll);
    return wait;
}

}  // namespace platform
