/*
 * Caps the form's wait at kPadLookInterval, but only while pads are being looked for.
 */
#include "platform/desktop/windows/win32_wake.h"

namespace platform {

std::optional<WakeMilliseconds> untilWin32Wakes(const Win32Deadlines& deadlines) {
    if (!deadlines.lookingForPads) return deadlines.forForm;
    return earlier(deadlines.forForm, kPadLookInterval);
}

}  // namespace platform
