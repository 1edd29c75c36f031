#include "platform/desktop/linux/display/x11_late_wake_ups.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace platform {

namespace {

XErrorHandler previousHandler = nullptr;

int passLateWakeUps(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

}  // namespace

void letLateWakeUpsPass() {
    const XErrorHandler previous = XSetErrorHandler(passLateWakeUps);
    if (previous != passLateWakeUps) previousHandler = previous;
}

}  // namespace platform
