// The grid of program labels: 14 to a column in the launcher's window, new
// columns 3000 twips to the right, and the column break decided by the window's height.

#include <gtest/gtest.h>

#include <cstdio>

#include "support/launcher_fixture.h"

namespace {
// Fills the home directory with numbered program files, starts the form and compares where each
// Label1 element stands with a position worked out from its index. Positions are in twips: the
// first label is at 240, 750, the next in its column 500 lower, the next column 3000 to the right.
// The last test leaves the files out and calls Label1Make and Load itself, in an order that
// matters, since a loaded index cannot be made again.
struct Place {
    float left, top;
};

// The zero padding makes the names sort by number up to 999, so element k belongs to file k:
// element 69 is expected to read "Prog069".
std::string programFile(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "Prog%03d.exe", k);
    return name;
}
}  // namespace

class LabelGridTest : public LauncherTest {
protected:
    // Changes only the height in its own copy of kForm1. The files it adds stay in the home
    // directory, so a test that calls it again has to remove them first.
    std::vector<Place> placesWith(int programs, float windowHeight) {
        for (int k = 0; k < programs; ++k) addFile(programFile(k));
        window::WindowSettings settings = window::kForm1;
        settings.height = windowHeight;
        start(settings);
        std::vector<Place> places;
        for (platform::Integer i = 0; i < form->Label1.Count(); ++i) places.push_back({form->Label1(i).Left(), form->Label1(i).Top()});
        return places;
    }
};

TEST_F(LabelGridTest, FillsColumnsOfFourteenInTheLaunchersWindow) {
    const auto places = placesWith(70, 8745);
    ASSERT_EQ(places.size(), 70u);
    for (int k = 0; k < 70; ++k) {
        EXPECT_EQ(places[static_cast<std::size_t>(k)].left, 240.0f + 3000.0f * static_cast<float>(k / 14)) << k;
        EXPECT_EQ(places[static_cast<std::size_t>(k)].top, 750.0f + 500.0f * static_cast<float>(k % 14)) << k;
    }
    EXPECT_EQ(form->Label1(56).Left(), 12240.0f);  // beyond the window's right edge, as laid out
    EXPECT_EQ(form->Label1(69).Caption(), "Prog069");
}

TEST_F(LabelGridTest, ColumnLengthFollowsTheWindowHeight) {
    struct Case {
        float height;
        int perColumn;
    };
    // 8250 puts element 13 exactly on the limit, where it stays; 1 less breaks it.
    const Case cases[] = {{8250, 14}, {8249, 13}, {2250, 2}, {2249, 1}};
    // The limit lies 1000 twips above the window's bottom: 2250 - 1000 = 1250 is the top of
    // element 1, which stays, so two fit. At 2249 element 1 moves on, and each column holds one.
    for (const Case& c : cases) {
        const auto places = placesWith(30, c.height);
        for (int k = 0; k < 30; ++k) {
            const auto& place = places[static_cast<std::size_t>(k)];
            EXPECT_EQ(place.left, 240.0f + 3000.0f * static_cast<float>(k / c.perColumn)) << c.height << " #" << k;
            EXPECT_EQ(place.top, 750.0f + 500.0f * static_cast<float>(k % c.perColumn)) << c.height << " #" << k;
        }
        for (int k = 0; k < 30; ++k) fs::remove(home / programFile(k));
    }
}

TEST_F(LabelGridTest, IndexZeroCreatesNothingAndAnExistingElementIsAnError) {
    start();
    const auto before = form->Label1(0).settings();
    form->Label1Make(0);
    EXPECT_EQ(form->Label1.Count(), 1);
    EXPECT_EQ(form->Label1(0).Caption(), before.caption);
    EXPECT_EQ(form->Label1(0).Visible(), before.visible);
    EXPECT_EQ(form->Label1(0).Left(), 240.0f);

    form->Label1(0).setVisible(true);
    form->Label1.Load(5);
    EXPECT_FALSE(form->Label1(5).Visible()) << "a loaded element is hidden until shown, whatever element 0 is";
    EXPECT_EQ(form->Label1(5).Left(), 240.0f) << "at element 0's place";

    form->Label1Make(1);
    EXPECT_EQ(form->Label1(1).Caption(), "Label1");  // the caller names it
    EXPECT_EQ(form->Label1(1).Top(), 1250.0f);
    try {
        // FAIL() leaves the test, so a second load that throws nothing cannot pass unseen.
        form->Label1Make(1);
        FAIL() << "loaded twice";
    } catch (const platform::RuntimeError& error) {
        EXPECT_EQ(error.number(), 360);
    }
}
