/*
 * Polls four XInput slots and merges them into one Reading. read() goes through available(), which
 * looks for the DLL once; plugged_ and buttons_ carry each slot's state to the next call.
 */
#include "platform/desktop/windows/xinput_pads.h"

#include <xinput.h>

#include <algorithm>
#include <cstdlib>

#include "platform/system/windows/system_library.h"

namespace platform {

namespace {
constexpr ULONGLONG kEmptySlotLook = 1000;  // milliseconds
}

XInputPads::~XInputPads() {
    if (dll_ != nullptr) ::FreeLibrary(dll_);
}

bool XInputPads::available() {
    if (!looked_) {
        // Set before the attempt, so a failed search is not repeated at each reading.
        looked_ = true;
        for (const wchar_t* name : {L"xinput1_4.dll", L"xinput1_3.dll", L"xinput9_1_0.dll"}) {
            dll_ = loadSystemLibrary(name);
            if (dll_ != nullptr) break;
        }
        getState_ = systemFunction<XInputGetStateFunction>(dll_, "XInputGetState");
    }
    return getState_ != nullptr;
}

XInputPads::Reading XInputPads::read(ULONGLONG now) {
    Reading reading;
    if (!available()) return reading;
    // nextLook_ starts at 0, so the first reading tries every slot; one at 5000 puts the next full
    // look at 6000.
    const bool lookEverywhere = now >= nextLook_;
    if (lookEverywhere) nextLook_ = now + kEmptySlotLook;
    PadInput& input = reading.input;
    for (DWORD pad = 0; pad < 4; ++pad) {
        XINPUT_STATE state{};
        if (!plugged_[pad] && !lookEverywhere) continue;
        plugged_[pad] = getState_(pad, &state) == ERROR_SUCCESS;
        const WORD buttons = plugged_[pad] ? state.Gamepad.wButtons : 0;
        // Compares with the previous buttons, so it must precede their overwrite below; a held A
        // counts once.
        reading.southPressed =
            reading.southPressed || ((buttons & XINPUT_GAMEPAD_A) != 0 && (buttons_[pad] & XINPUT_GAMEPAD_A) == 0);
        buttons_[pad] = buttons;
        if (!plugged_[pad]) continue;
        reading.plugged = true;
        input.up = input.up || (buttons & XINPUT_GAMEPAD_DPAD_UP) != 0;
        input.down = input.down || (buttons & XINPUT_GAMEPAD_DPAD_DOWN) != 0;
        input.left = input.left || (buttons & XINPUT_GAMEPAD_DPAD_LEFT) != 0;
        input.right = input.right || (buttons & XINPUT_GAMEPAD_DPAD_RIGHT) != 0;
        // The stick pushed furthest counts; XInput's y grows upwards.
        if (std::max(std::abs(state.Gamepad.sThumbLX), std::abs(state.Gamepad.sThumbLY)) >
            std::max(std::abs(input.stickX), std::abs(input.stickY))) {
            input.stickX = state.Gamepad.sThumbLX;
            // Flips the axis within 16 bits: -32768 becomes 32767, where plain negation would give
            // 32768. A centred 0 becomes -1.
            input.stickY = -1 - state.Gamepad.sThumbLY;
        }
    }
    return reading;
}

}  // namespace platform
