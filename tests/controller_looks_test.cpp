// When the desktop backend's loop wakes for SDL to look for a controller
// plugged in: after each change of the input device folder, a bounded series
// of looks; never otherwise, unless changes cannot be seen.

#include <gtest/gtest.h>

#include <optional>

#include "platform/desktop/linux/input/controller_looks.h"

using platform::LookMilliseconds;
using platform::untilControllerLook;

TEST(ControllerLooks, FollowAChangeForThreeSecondsThenSleepUnlessChangesGoUnseen) {
    struct Case {
        const char* what;
        bool changesSeen;
        std::optional<LookMilliseconds> sinceChange;
        std::optional<LookMilliseconds> wait;
    };
    const Case cases[] = {
        {"watched, nothing changed yet: no look", true, std::nullopt, std::nullopt},
        {"just changed: the first follow-up", true, 0, 50},
        {"between the first two", true, 20, 30},
        {"at the first: the second", true, 50, 200},
        {"just past the first", true, 51, 199},
        {"before the third", true, 400, 600},
        {"at the third: the last", true, 1000, 2000},
        {"just before the last", true, 2999, 1},
        {"at the last: no more", true, 3000, std::nullopt},
        {"long after", true, 600000, std::nullopt},
        {"unwatched: every half second", false, std::nullopt, 500},
        {"unwatched, a change is no matter", false, 10, 500},
    };
    for (const Case& c : cases) EXPECT_EQ(untilControllerLook(c.changesSeen, c.sinceChange), c.wait) << c.what;
}
