#pragma once
// SDL wakes its own event wait by sending an event to the window over a second
// X connection. When the window closes at that moment (a close request, EXIT),
// the server may take the window's destruction first and answer the wake-up
// with BadWindow; Xlib's default handler would then end the program with
// status 1 on its way out. That one error is harmless and is let pass; every
// other X error goes on to the handler that was there before.

namespace platform {

// Call before SDL_Init, which puts its own handler in front of this one.
void letLateWakeUpsPass();

}  // namespace platform
