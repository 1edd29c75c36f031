#include "platform/runtime/key_hand_off.h"

namespace platform {

bool KeyHandOff::pressed(unsigned code, Listeners& listeners) {
    const bool listening = listeners.listening();
    const bool taken = listening && listeners.offer();
    // A repeat of a press the window never saw is not the window's either.
    const auto found = held_.find(code);
    const bool acts = !taken && (found == held_.end() || found->second.acts);
    Held& held = held_[code];
    held.offered = held.offered || listening;
    held.acts = acts;
    return acts;
}

bool KeyHandOff::released(unsigned code, Listeners& listeners) {
    const auto found = held_.find(code);
    if (found == held_.end()) {
        // Pressed before the window had the keyboard: the listeners never saw
        // its press, and the window acts as it always did.
        return true;
    }
    const Held held = found->second;
    held_.erase(found);
    const bool taken = held.offered && listeners.listening() && listeners.offer();
    return held.acts && !taken;
}

}  // namespace platform
