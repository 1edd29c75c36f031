/*
 * Starts from the form's deadline, which each further reason to wake can only shorten.
 */
#include "platform/desktop/linux/desktop_wake.h"

namespace platform {

WakeMilliseconds untilDesktopWakes(const DesktopDeadlines& deadlines) {
    std::optional<WakeMilliseconds> wait = deadlines.forForm;
    if (deadlines.lookingForControllers)
        wait = earlier(wait, untilControllerLook(deadlines.deviceChangesSeen, deadlines.sinceDeviceChange));
    if (deadlines.startEndsUnseen) wait = earlier(wait, kStartLookInterval);
    // The wait may still be empty here; this bound gives the dereference a value.
    return *earlier(wait, kLongestWait);
}

}  // namespace platform
