// The record of key presses both desktop backends keep: a key acts only when
// its press was seen while a window of the launcher had the focus.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/runtime/seen_presses.h"

using platform::SeenPresses;

namespace {
// Plays scripted runs of focus changes, key presses and releases into a SeenPresses and compares
// each answer with the script. A key handed to focusGained as held answers false to its repeats
// and its release; after that release a new press answers true. Losing the focus forgets the
// presses seen so far, so a release that comes later answers false.
constexpr SeenPresses::Key kEnter = 13, kSpace = 32, kTab = 9;
}

TEST(SeenPresses, AKeyHeldAsTheFocusComesNeitherActsNorRepeatsNorReleasesIntoAnAction) {
    struct Step {
        enum { Gain, Lose, Press, Release } what;
        std::vector<SeenPresses::Key> held;  // for Gain
        // Gain and Lose steps put 0 here as a filler, since the loop passes the key on only for
        // Press and Release.
        SeenPresses::Key key;
        bool acts;  // for Press and Release: what the record answers
        const char* why;
    };
    // In the third scenario Space and Tab are held at the gain. Releasing Space answers false but
    // frees it, so its next press answers true, while Tab, never released, still answers false:
    // keys are tracked one by one.
    const std::vector<std::vector<Step>> scenarios = {
        {
            {Step::Gain, {kEnter}, 0, false, "the window appears with Enter down"},
            {Step::Press, {}, kEnter, false, "its repeat"},
            {Step::Press, {}, kEnter, false, "another repeat"},
            {Step::Release, {}, kEnter, false, "its release"},
            {Step::Press, {}, kEnter, true, "a new press"},
            {Step::Release, {}, kEnter, true, "and its release"},
        },
        {
            {Step::Gain, {}, 0, false, "the main window has the focus"},
            {Step::Press, {}, kEnter, true, "Enter pressed there"},
            {Step::Lose, {}, 0, false, "a report takes the focus"},
            {Step::Gain, {kEnter}, 0, false, "with Enter still down"},
            {Step::Press, {}, kEnter, false, "its repeat in the report"},
            {Step::Release, {}, kEnter, false, "its release in the report"},
            {Step::Press, {}, kSpace, true, "another key pressed there"},
        },
        {
            {Step::Gain, {kSpace, kTab}, 0, false, "two keys down as the focus comes"},
            {Step::Press, {}, kEnter, true, "a third key is seen"},
            {Step::Release, {}, kSpace, false, "one of the two let go"},
            {Step::Press, {}, kSpace, true, "and pressed again"},
            {Step::Press, {}, kTab, false, "the other still held"},
        },
        {
            {Step::Gain, {}, 0, false, "focused"},
            {Step::Press, {}, kEnter, true, "pressed"},
            {Step::Lose, {}, 0, false, "the focus goes"},
            {Step::Release, {}, kEnter, false, "a release whose press this focus did not see"},
        },
    };
    for (const std::vector<Step>& steps : scenarios) {
        // A new record for each scenario, so that no key held in one run changes the answers of
        // the next.
        SeenPresses presses;
        for (const Step& step : steps) {
            switch (step.what) {
                case Step::Gain: presses.focusGained(step.held); break;
                case Step::Lose: presses.focusLost(); break;
                case Step::Press: EXPECT_EQ(presses.pressed(step.key), step.acts) << step.why; break;
                case Step::Release: EXPECT_EQ(presses.released(step.key), step.acts) << step.why; break;
            }
        }
    }
}
