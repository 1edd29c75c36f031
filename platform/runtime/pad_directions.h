#pragma once
// A gamepad's D-pad and left stick as focus moves: a direction pushed moves the
// focus once, and while it is held the move repeats after a delay, as a held
// key does. Both backends feed it the pad's state as it stands.

#include <cstdint>
#include <optional>

#include "platform/runtime/focus_moves.h"

namespace platform {

struct PadInput {
    bool up = false, down = false, left = false, right = false;  // the D-pad
    int stickX = 0, stickY = 0;  // the left stick, -32768 to 32767, y growing downwards
};

class PadDirections {
public:
    using Milliseconds = std::uint64_t;
    // The stick counts as pushed past half-way, and as let go once back under
    // a third, so that a stick resting near the edge does not flicker.
    static constexpr int kPushed = 16384;
    static constexpr int kLetGo = 10923;
    static constexpr Milliseconds kRepeatDelay = 500;
    static constexpr Milliseconds kRepeatInterval = 150;

    // The pad's state now; the move it makes, if a direction was just pushed.
    std::optional<FocusMove> update(const PadInput& input, Milliseconds now);
    // The move a held direction repeats, once it is due.
    std::optional<FocusMove> repeatDue(Milliseconds now);
    // How long until the next repeat; nothing while no direction is held.
    std::optional<Milliseconds> untilRepeat(Milliseconds now) const;

private:
    std::optional<FocusMove> stickDirection(const PadInput& input) const;

    std::optional<FocusMove> stick_;  // the stick's direction, let go or not
    std::optional<FocusMove> held_;
    Milliseconds nextRepeat_ = 0;
};

}  // namespace platform
