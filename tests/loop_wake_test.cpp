// When the event loop next wakes for the form, on every backend: the earliest
// of the start watch's next look, a held direction's repeat and, while a pad
// is plugged in, its next reading; never while none of them is due.

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/desktop/windows/win32_wake.h"
#include "platform/runtime/loop_wake.h"

using namespace std::chrono_literals;
using platform::WakeMilliseconds;

TEST(LoopWake, TheFormWakesTheLoopForTheEarliestOfItsOwnDeadlines) {
    struct Case {
        const char* what;
        platform::FormDeadlines deadlines;
        std::optional<WakeMilliseconds> wait;
    };
    const Case cases[] = {
        {"nothing due: until an event", {}, std::nullopt},
        {"a start watched", {1800ms, std::nullopt, false}, 1800},
        {"a start's look just due", {1ms, std::nullopt, false}, 1},
        {"a held direction's repeat", {std::nullopt, 150, false}, 150},
        {"a repeat due now", {std::nullopt, 0, false}, 0},
        {"a pad plugged in: read every frame", {std::nullopt, std::nullopt, true}, 16},
        {"a pad and a start watched: the pad first", {2000ms, std::nullopt, true}, 16},
        {"a start's look before the pad's reading", {3ms, std::nullopt, true}, 3},
        {"a repeat before the pad's reading", {std::nullopt, 5, true}, 5},
        {"a repeat before a start's look", {40ms, 30, false}, 30},
        {"a start's look before a repeat", {30ms, 40, false}, 30},
        {"all three", {12ms, 9, true}, 9},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::untilFormWakes(c.deadlines), c.wait) << c.what;
}

// The Windows loop adds a look for a pad plugged in while none is: XInput
// tells of none.
TEST(LoopWake, TheWindowsLoopAddsOnlyItsLookForAPad) {
    struct Case {
        const char* what;
        platform::Win32Deadlines deadlines;
        std::optional<WakeMilliseconds> wait;
    };
    const Case cases[] = {
        {"nothing due, no XInput: until a message", {std::nullopt, false}, std::nullopt},
        {"nothing due, no pad plugged in: a look each second", {std::nullopt, true}, 1000},
        {"the form's wait, no XInput", {2000, false}, 2000},
        {"the form's wait after the look", {2000, true}, 1000},
        {"the form's wait before the look", {16, true}, 16},
        {"a pad plugged in", {16, false}, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::untilWin32Wakes(c.deadlines), c.wait) << c.what;
}
