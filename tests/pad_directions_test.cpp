// A gamepad's D-pad and left stick as focus moves, fed with the pad's states
// as a backend reads them from its controller events or polls.

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/pad_directions.h"

using platform::FocusMove;
using platform::PadDirections;
using platform::PadInput;

namespace {
// One update of the pad and the move it should give. The rows of a table share one PadDirections,
// so each result depends on the rows before it and their order matters.
struct Step {
    PadDirections::Milliseconds at;
    PadInput input;
    std::optional<FocusMove> move;  // from update
    const char* what;
};

// Positive x is right and positive y is down. No button is set, so only the stick counts.
PadInput stick(int x, int y) { return {.stickX = x, .stickY = y}; }
}  // namespace

// A move comes only when the direction in force changes. The stick has two limits: it takes hold
// at half-way (16384 of 32768) and lets go under a third (about 10922), so a stick wavering
// between them gives no stream of moves.
TEST(PadDirections, PushesMoveOnceAndTheStickHasADeadZone) {
    PadInput up;
    up.up = true;
    PadInput right;
    right.right = true;
    PadInput upAndRight = up;
    upAndRight.right = true;
    PadInput downAgainstStick;
    downAgainstStick.down = true;
    // The stick is pushed up, the direction already held from the row before. If the stick won
    // over the D-pad, nothing would change and the last row would give no move instead of Down.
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
    // Made once, outside the loop: a fresh object for each step would forget what is held and
    // report a move for every held direction.
    PadDirections pad;
    for (const Step& step : steps) EXPECT_EQ(pad.update(step.input, step.at), step.move) << step.what;
}

TEST(PadDirections, AHeldDirectionRepeatsAfterADelay) {
    PadDirections pad;
    // No value means there is nothing to time, which differs from 0, a repeat due now.
    EXPECT_EQ(pad.untilRepeat(0), std::nullopt) << "nothing held: the backend waits for events only";
    PadInput down;
    down.down = true;
    ASSERT_EQ(pad.update(down, 1000), FocusMove::Down);
    EXPECT_EQ(pad.untilRepeat(1000), PadDirections::kRepeatDelay);
    // One millisecond early gives nothing, and asking early does not put the repeat off: the next
    // line still gets it on time.
    EXPECT_EQ(pad.repeatDue(1000 + PadDirections::kRepeatDelay - 1), std::nullopt);
    EXPECT_EQ(pad.repeatDue(1000 + PadDirections::kRepeatDelay), FocusMove::Down);
    // The first repeat was taken exactly when due, so the second follows one interval later, not
    // another full delay.
    const PadDirections::Milliseconds next = 1000 + PadDirections::kRepeatDelay + PadDirections::kRepeatInterval;
    EXPECT_EQ(pad.untilRepeat(next - 50), 50u);
    // Overdue, as when the loop wakes late: due now, never in an age.
    EXPECT_EQ(pad.untilRepeat(next), 0u);
    EXPECT_EQ(pad.untilRepeat(next + 10), 0u);
    // Asking untilRepeat past the due time took nothing: the repeat is still pending for the time
    // next, and is given there once.
    EXPECT_EQ(pad.repeatDue(next - 1), std::nullopt);
    EXPECT_EQ(pad.repeatDue(next), FocusMove::Down);
    // A late poll gives one repeat, not a burst.
    EXPECT_EQ(pad.repeatDue(next + 2000), FocusMove::Down);
    // The late repeat also moved the next due time past the poll. Had the missed intervals been
    // kept, another would be due one millisecond later.
    EXPECT_EQ(pad.repeatDue(next + 2001), std::nullopt);

    // Letting go is no move itself, but it ends the repeating, however much later the pad is
    // polled.
    EXPECT_EQ(pad.update({}, next + 2100), std::nullopt);
    EXPECT_EQ(pad.untilRepeat(next + 2100), std::nullopt);
    EXPECT_EQ(pad.repeatDue(next + 9000), std::nullopt);
}

// Each row also says whether a direction is still held (and so repeats)
// after the update.
TEST(PadDirections, TheStickStaysHeldUntilUnderAThirdAndADiagonalTieIsVertical) {
    struct Row {
        PadDirections::Milliseconds at;
        PadInput input;
        std::optional<FocusMove> move;
        bool held;
        const char* what;
    };
    // The same diagonal push gives nothing at 30, where Right is still held, and Down at 50, where
    // nothing is. At 80 the stick's x of -11000 is just beyond a third (10922), and up stays in
    // force because y has not moved.
    const Row rows[] = {
        {0, stick(20000, 0), FocusMove::Right, true, "pushed right"},
        {10, stick(12000, 0), std::nullopt, true, "eased back over a third: still held"},
        {20, stick(20000, 0), std::nullopt, true, "pushed on again without letting go: no second move"},
        {30, stick(20000, 20000), std::nullopt, true, "turned to the diagonal: the held direction stays"},
        {40, stick(10000, 0), std::nullopt, false, "under a third: let go"},
        {50, stick(20000, 20000), FocusMove::Down, true, "a diagonal tie goes vertical"},
        {60, stick(0, 0), std::nullopt, false, "centred"},
        {70, stick(-16384, -16384), FocusMove::Up, true, "up-left, a tie: up"},
        {80, stick(-11000, -16384), std::nullopt, true, "eased to the left's let-go line: still up"},
        {90, stick(0, 0), std::nullopt, false, "centred"},
        {100, stick(-30000, 29999), FocusMove::Left, true, "no tie: the axis pushed further"},
    };
    PadDirections pad;
    for (const Row& row : rows) {
        EXPECT_EQ(pad.update(row.input, row.at), row.move) << row.what;
        // An update without a move looks the same whether the direction is held or let go. A
        // pending repeat tells them apart, as there is one only while something is held.
        EXPECT_EQ(pad.untilRepeat(row.at).has_value(), row.held) << row.what;
    }
}
