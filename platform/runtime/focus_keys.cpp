/*
 * Translates a key press into a request and carries it out on the form. requestForKey decides
 * without touching the form, and pressKey applies the answer, which holds a move or an activation
 * but never both.
 */
#include "platform/runtime/focus_keys.h"

#include "platform/runtime/form.h"

namespace platform {

Integer shiftMask(HeldModifiers held) {
    return static_cast<Integer>((held.shift ? vbShiftMask : 0) | (held.ctrl ? vbCtrlMask : 0) |
                                (held.alt ? vbAltMask : 0));
}

KeyRequest requestForKey(FocusKey key, HeldModifiers held, bool repeated) {
    // Shift is not tested here because it turns Tab backwards; the other keys ignore it.
    if (held.ctrl || held.alt || held.logo) return {};
    switch (key) {
        case FocusKey::Tab: return {held.shift ? FocusMove::Previous : FocusMove::Next};
        case FocusKey::Up: return {FocusMove::Up};
        case FocusKey::Down: return {FocusMove::Down};
        case FocusKey::Left: return {FocusMove::Left};
        case FocusKey::Right: return {FocusMove::Right};
        case FocusKey::Home: return {FocusMove::First};
        case FocusKey::End: return {FocusMove::Last};
        case FocusKey::Enter:
        // A repeat gives neither move nor activation, so holding the key down clicks once.
        case FocusKey::Space: return {std::nullopt, !repeated};
    }
    return {};
}

void pressKey(Form& form, FocusKey key, HeldModifiers held, bool repeated) {
    const KeyRequest request = requestForKey(key, held, repeated);
    if (request.move) form.moveFocus(*request.move);
    if (request.activate) form.activateFocus();
}

}  // namespace platform
