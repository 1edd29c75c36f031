// A gamepad's D-pad and left stick as focus moves, fed with the pad's states
// as a backend reads them from its controller events or polls.

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/pad_directions.h"

using platform::FocusMove;
using platform::PadDirections;
using platform::PadInput;

namespace {
struct Step {
    PadDirections::Milliseconds at;
    PadInput input;
    std::optional<FocusMove> move;  // from update
    const char* what;
};

PadInput stick(int x, int y) { return {.stickX = x, .stickY = y}; }
}  // namespace

TEST(PadDirections, PushesMoveOnceAndTheStickHasADeadZone) {
    PadInput up;
    up.up = true;
    PadInput right;
    right.right = true;
    PadInput upAndRight = up;
    upAndRight.right = true;
    PadInput downAgainstStick;
    downAgainstStick.down = true;
    downAgainstStick.stickY = -30000;
    const Step steps[] = {
        {0, {}, std::nullopt, "at rest"},
        {10, up, FocusMove::Up, "D-pad up"},
        {20, up, std::nullopt, "still held: no second move before the delay"},
        {30, upAndRight, std::nullopt, "a second button: up goes first"},
        {40, right, FocusMove::Right, "up let go, right still held"},
        {50, {}, std::nullopt, "let go"},
        {60, stick(12000, -9000), std::nullopt, "a small tilt is in the dead zone"},
        {70, stick(20000, 3000), FocusMove::Right, "past half-way"},
        {80, stick(12000, 3000), std::nullopt, "eased back, but not under a third"},
        {90, stick(9000, 3000), std::nullopt, "let go under a third"},
        {100, stick(16384, 0), FocusMove::Right, "pushed again"},
        {110, stick(0, 0), std::nullopt, "centred"},
        {120, stick(-17000, 25000), FocusMove::Down, "diagonal: the axis pushed further"},
        {130, stick(0, -32768), FocusMove::Up, "flicked the other way"},
        {140, downAgainstStick, FocusMove::Down, "the D-pad goes before the stick"},
    };
    PadDirections pad;
    for (const Step& step : steps) EXPECT_EQ(pad.update(step.input, step.at), step.move) << step.what;
}

TEST(PadDirections, AHeldDirectionRepeatsAfterADelay) {
    PadDirections pad;
    EXPECT_EQ(pad.untilRepeat(0), std::nullopt) << "nothing held: the backend waits for events only";
    PadInput down;
    down.down = true;
    ASSERT_EQ(pad.update(down, 1000), FocusMove::Down);
    EXPECT_EQ(pad.untilRepeat(1000), PadDirections::kRepeatDelay);
    EXPECT_EQ(pad.repeatDue(1000 + PadDirections::kRepeatDelay - 1), std::nullopt);
    EXPECT_EQ(pad.repeatDue(1000 + PadDirections::kRepeatDelay), FocusMove::Down);
    const PadDirections::Milliseconds next = 1000 + PadDirections::kRepeatDelay + PadDirections::kRepeatInterval;
    EXPECT_EQ(pad.untilRepeat(next - 50), 50u);
    EXPECT_EQ(pad.repeatDue(next - 1), std::nullopt);
    EXPECT_EQ(pad.repeatDue(next), FocusMove::Down);
    // A late poll gives one repeat, not a burst.
    EXPECT_EQ(pad.repeatDue(next + 2000), FocusMove::Down);
    EXPECT_EQ(pad.repeatDue(next + 2001), std::nullopt);

    EXPECT_EQ(pad.update({}, next + 2100), std::nullopt);
    EXPECT_EQ(pad.untilRepeat(next + 2100), std::nullopt);
    EXPECT_EQ(pad.repeatDue(next + 9000), std::nullopt);
}
