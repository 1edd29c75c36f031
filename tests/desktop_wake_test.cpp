// How long the Linux event loop waits: the form's wait, the next look for a
// controller while none is plugged in, a look at watched starts every 20 ms
// only where their ends cannot wake the loop, and never more than 5 s.

#include <gtest/gtest.h>

#include <optional>

#include "platform/desktop/linux/desktop_wake.h"

using platform::DesktopDeadlines;
using platform::WakeMilliseconds;

TEST(DesktopWake, TheLinuxLoopAddsItsControllerLooksAndItsCap) {
    struct Case {
        const char* what;
        DesktopDeadlines deadlines;
        WakeMilliseconds wait;
    };
    const Case cases[] = {
        {"nothing due: the cap", {}, 5000},
        {"the form's wait", {1800}, 1800},
        {"the form's wait beyond the cap", {7000}, 5000},
        {"looking, nothing changed yet", {std::nullopt, true, true, std::nullopt}, 5000},
        {"looking, the folder just changed", {std::nullopt, true, true, 0}, 50},
        {"looking, the form's wait first", {10, true, true, 0}, 10},
        {"looking, the look first", {1800, true, true, 900}, 100},
        {"looking where changes go unseen", {std::nullopt, true, false, std::nullopt}, 500},
        {"a controller plugged in: no looks", {16, false, true, 0}, 16},
        {"a start watched whose end wakes the loop", {2000, false, true, std::nullopt, false}, 2000},
        {"a start watched whose end cannot wake the loop", {2000, false, true, std::nullopt, true}, 20},
        {"that look, after the form's", {5, false, true, std::nullopt, true}, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::untilDesktopWakes(c.deadlines), c.wait) << c.what;
}
