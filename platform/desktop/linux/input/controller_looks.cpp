/*
 * Turns the time since the last change into the wait until the next scheduled look.
 */
#include "platform/desktop/linux/input/controller_looks.h"

namespace platform {

std::optional<LookMilliseconds> untilControllerLook(bool changesSeen, std::optional<LookMilliseconds> sinceChange) {
    if (!changesSeen) return kControllerLookInterval;
    if (!sinceChange) return std::nullopt;
    for (const LookMilliseconds followUp : kControllerFollowUps) {
        // 300 ms after a change, the wait is 1000 - 300 = 700.
        if (followUp > *sinceChange) return followUp - *sinceChange;
    }
    return std::nullopt;
}

}  // namespace platform
