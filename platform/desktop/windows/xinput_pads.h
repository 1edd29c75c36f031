#pragma once
// The gamepads in XInput's four slots, read through the system's XInput DLL,
// which differs between Windows versions and which some systems lack: the
// program runs without it, and without gamepads.

#include <windows.h>

#include "platform/runtime/pad_directions.h"

namespace platform {

class XInputPads {
public:
    XInputPads() = default;
    ~XInputPads();
    XInputPads(const XInputPads&) = delete;
    XInputPads& operator=(const XInputPads&) = delete;

    // Loads the DLL when first asked; false when the system has none.
    bool available();

    struct Reading {
        PadInput input;             // every pad's D-pad; the stick pushed furthest
        bool plugged = false;       // a pad is in some slot
        bool southPressed = false;  // an A button went down since the last reading
    };
    // Every pad's state now. Reading a slot with no pad in it is slow: empty
    // slots are looked at again only a second after the last look.
    Reading read(ULONGLONG now);

private:
    using XInputGetStateFunction = DWORD(WINAPI*)(DWORD, void*);
    bool looked_ = false;
    HMODULE dll_ = nullptr;
    XInputGetStateFunction getState_ = nullptr;
    bool plugged_[4] = {};   // at the last look at each slot
    WORD buttons_[4] = {};   // each pad's buttons at the last reading
    ULONGLONG nextLook_ = 0;  // at every slot
};

}  // namespace platform
