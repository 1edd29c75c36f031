/*
 * Turns successive pad states into single focus moves: update settles which direction is held and
 * starts the repeat clock, and repeatDue and untilRepeat work from that direction and its due time
 * until the next change.
 */
#include "platform/runtime/pad_directions.h"

#include <cstdlib>

namespace platform {

namespace {
// How far the stick stands towards a direction.
int towards(const PadInput& input, FocusMove direction) {
    switch (direction) {
        case FocusMove::Up: return -input.stickY;
        case FocusMove::Down: return input.stickY;
        case FocusMove::Left: return -input.stickX;
        case FocusMove::Right: return input.stickX;
        default: return 0;
    }
}
}  // namespace

std::optional<FocusMove> PadDirections::stickDirection(const PadInput& input) const {
    // The old direction wins while it still stands at kLetGo or more, even if the other axis is
    // now larger: after a push right, 12000 keeps Right and 10000 drops it.
    if (stick_ && towards(input, *stick_) >= kLetGo) return stick_;
    const int x = std::abs(input.stickX), y = std::abs(input.stickY);
    if (x < kPushed && y < kPushed) return std::nullopt;
    if (y >= x) return input.stickY < 0 ? FocusMove::Up : FocusMove::Down;
    return input.stickX < 0 ? FocusMove::Left : FocusMove::Right;
}

std::optional<FocusMove> PadDirections::update(const PadInput& input, Milliseconds now) {
    stick_ = stickDirection(input);
    // The D-pad goes before the stick.
    std::optional<FocusMove> held = input.up      ? FocusMove::Up
                                    : input.down  ? FocusMove::Down
                                    : input.left  ? FocusMove::Left
                                    : input.right ? FocusMove::Right
                                                  : stick_;
    // A release gets past here too: held_ becomes empty, so no move is returned and repeats stop.
    if (held == held_) return std::nullopt;
    held_ = held;
    nextRepeat_ = now + kRepeatDelay;
    return held_;
}

std::optional<FocusMove> PadDirections::repeatDue(Milliseconds now) {
    if (!held_ || now < nextRepeat_) return std::nullopt;
    // Counted from now, so a late call makes one move, not a burst.
    nextRepeat_ = now + kRepeatInterval;
    return held_;
}

std::optional<PadDirections::Milliseconds> PadDirections::untilRepeat(Milliseconds now) const {
    if (!held_) return std::nullopt;
    return now < nextRepeat_ ? nextRepeat_ - now : 0;
}

}  // namespace platform
