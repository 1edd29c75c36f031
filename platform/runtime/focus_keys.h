#pragma once
// What the keyboard does to the focus, the same on every backend: a backend
// names the key from its system's code and says which modifiers are held;
// the rule of what that does lives here.

#include <optional>

#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/focus_moves.h"

namespace platform {

class Form;

// The keys the focus answers to. Keypad Enter is Enter.
enum class FocusKey { Tab, Up, Down, Left, Right, Home, End, Enter, Space };

// The modifier keys held down with a key press or a click.
struct HeldModifiers {
    bool shift = false, ctrl = false, alt = false, logo = false;
};

// The Shift argument the mouse handlers receive (vbShiftMask, vbCtrlMask,
// vbAltMask); the logo key has no bit.
Integer shiftMask(HeldModifiers held);

// What one key press asks of the form: a focus move, an activation, or
// nothing. Ctrl, Alt or the logo key held makes any key do nothing here, so
// that the desktop's shortcuts (Alt+F4 among them) stay the desktop's. A key
// held down repeats its move, never its activation.
struct KeyRequest {
    std::optional<FocusMove> move;
    bool activate = false;
};
KeyRequest requestForKey(FocusKey key, HeldModifiers held, bool repeated);

// Does what the key press asks of the form.
void pressKey(Form& form, FocusKey key, HeldModifiers held, bool repeated);

}  // namespace platform
