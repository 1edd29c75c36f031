#pragma once
// What a gamepad does to the focus, the same on every backend: the directions
// it holds move the focus, again and again while held, and its south button
// (A, Cross) activates it. A backend reads its system's pads into a PadInput
// and says when the south button goes down.

#include <optional>

#include "platform/runtime/pad_directions.h"

namespace platform {

class Form;

class PadFocus {
public:
    using Milliseconds = PadDirections::Milliseconds;

    // What the pads hold now: a direction just pushed moves the focus.
    void hold(Form& form, const PadInput& input, Milliseconds now);
    // A held direction's repeat, when it is due.
    void repeatIfDue(Form& form, Milliseconds now);
    // The south button pressed.
    void southPressed(Form& form);
    // How long until the next repeat; nothing while no direction is held.
    std::optional<Milliseconds> untilRepeat(Milliseconds now) const { return directions_.untilRepeat(now); }

private:
    PadDirections directions_;
};

}  // namespace platform
