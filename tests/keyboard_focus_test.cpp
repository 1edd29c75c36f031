// The keyboard focus over the launcher's window: its order, its moves in the
// grid of program labels and to the captions on the right, when it is drawn,
// and that activating it does what a click does.

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/pad_focus.h"
#include "support/launcher_fixture.h"

using platform::FocusMove;

namespace {
std::string programFile(int k) {
    char name[32];
    std::snprintf(name, sizeof name, "Prog%03d.exe", k);
    return name;
}
}  // namespace

class KeyboardFocusTest : public LauncherTest {
protected:
    // A name for a label: "Label1(4)" for a program label.
    std::string nameOf(const platform::Label* label) const {
        if (label == nullptr) return "none";
        for (platform::Integer i = 0; i < form->Label1.Count(); ++i) {
            if (&form->Label1(i) == label) return "Label1(" + std::to_string(i) + ")";
        }
        return label->Name();
    }
    std::string focused() const { return nameOf(form->drawnFocus()); }

    // The focus drawn on a label, reached with Tab.
    void focusOn(const std::string& name) {
        form->moveFocus(FocusMove::Next);
        for (int step = 0; step < 100 && focused() != name; ++step) form->moveFocus(FocusMove::Next);
        ASSERT_EQ(focused(), name);
    }
};

TEST_F(KeyboardFocusTest, TabGoesThroughProgramsThenCaptionsAndWrapsAround) {
    for (int k = 0; k < 30; ++k) addFile(programFile(k));
    start();
    std::vector<std::string> expected;
    for (int k = 0; k < 30; ++k) expected.push_back("Label1(" + std::to_string(k) + ")");
    for (const char* caption : {"ExitSet", "Label3", "MinLabel", "ExitLabel"}) expected.push_back(caption);

    // The focus stands on the first label from the start: the first Tab
    // already goes on to the second.
    std::vector<std::string> forward;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        form->moveFocus(FocusMove::Next);
        forward.push_back(focused());
    }
    std::vector<std::string> wrapped(expected.begin() + 1, expected.end());
    wrapped.push_back(expected.front());
    EXPECT_EQ(forward, wrapped);

    std::vector<std::string> backward;
    for (std::size_t k = 0; k < expected.size(); ++k) {
        form->moveFocus(FocusMove::Previous);
        backward.push_back(focused());
    }
    const std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(backward, reversed);
}

// 30 programs stand in columns of 14, 14 and 2; the captions on the right
// make a column of their own.
TEST_F(KeyboardFocusTest, ArrowsMoveInTheGridAndToTheCaptions) {
    for (int k = 0; k < 30; ++k) addFile(programFile(k));
    start();
    struct Case {
        const char* from;
        FocusMove move;
        const char* to;
    };
    const Case cases[] = {
        // Top-left corner.
        {"Label1(0)", FocusMove::Up, "Label1(0)"},
        {"Label1(0)", FocusMove::Left, "Label1(0)"},
        {"Label1(0)", FocusMove::Down, "Label1(1)"},
        {"Label1(0)", FocusMove::Right, "Label1(14)"},
        {"Label1(0)", FocusMove::Last, "Label1(29)"},
        // Bottom-left corner.
        {"Label1(13)", FocusMove::Down, "Label1(13)"},
        {"Label1(13)", FocusMove::Left, "Label1(13)"},
        {"Label1(13)", FocusMove::Up, "Label1(12)"},
        {"Label1(13)", FocusMove::Right, "Label1(27)"},
        // The second column's foot: the short column's nearest label.
        {"Label1(27)", FocusMove::Right, "Label1(29)"},
        {"Label1(27)", FocusMove::Left, "Label1(13)"},
        // Top and bottom of the last column, then on to the captions.
        {"Label1(28)", FocusMove::Up, "Label1(28)"},
        {"Label1(28)", FocusMove::Left, "Label1(14)"},
        {"Label1(28)", FocusMove::Right, "ExitSet"},
        {"Label1(29)", FocusMove::Down, "Label1(29)"},
        {"Label1(29)", FocusMove::Left, "Label1(15)"},
        {"Label1(29)", FocusMove::Right, "ExitSet"},
        {"Label1(29)", FocusMove::First, "Label1(0)"},
        // The captions' column: top to bottom, back to the nearest program.
        {"ExitSet", FocusMove::Up, "ExitSet"},
        {"ExitSet", FocusMove::Down, "Label3"},
        {"ExitSet", FocusMove::Right, "ExitSet"},
        {"ExitSet", FocusMove::Left, "Label1(28)"},
        {"Label3", FocusMove::Left, "Label1(29)"},
        {"MinLabel", FocusMove::Down, "ExitLabel"},
        {"ExitLabel", FocusMove::Down, "ExitLabel"},
        {"ExitLabel", FocusMove::Up, "MinLabel"},
        {"ExitLabel", FocusMove::Right, "ExitLabel"},
        {"ExitLabel", FocusMove::First, "Label1(0)"},
        {"ExitLabel", FocusMove::Last, "Label1(29)"},
    };
    for (const Case& c : cases) {
        focusOn(c.from);
        form->moveFocus(c.move);
        EXPECT_EQ(focused(), c.to) << "from " << c.from << " move " << static_cast<int>(c.move);
    }
}

// Every key acts from the first one on, as in a dialog of the home platform:
// the focus stands on the first label from the start, hidden until a key.
TEST_F(KeyboardFocusTest, EveryKeyActsFromWhereTheFocusStandsAndShowsIt) {
    struct Case {
        const char* what;
        std::vector<FocusMove> moves;  // on a fresh window
        const char* focused;
    };
    const Case cases[] = {
        {"Tab", {FocusMove::Next}, "Label1(1)"},
        {"Down", {FocusMove::Down}, "Label1(1)"},
        {"Shift+Tab", {FocusMove::Previous}, "ExitLabel"},
        {"End", {FocusMove::Last}, "Label1(2)"},
        {"Home", {FocusMove::First}, "Label1(0)"},
        {"Up at the top", {FocusMove::Up}, "Label1(0)"},
        {"Right", {FocusMove::Right}, "ExitSet"},
        {"Tab, Tab", {FocusMove::Next, FocusMove::Next}, "Label1(2)"},
    };
    addProgram("Alpha.exe");
    addProgram("Beta.exe");
    addProgram("Gamma.exe");
    for (const Case& c : cases) {
        start();
        EXPECT_EQ(focused(), "none") << "a mouse user never sees it";
        for (const FocusMove move : c.moves) form->moveFocus(move);
        EXPECT_EQ(focused(), c.focused) << c.what;
    }
}

TEST_F(KeyboardFocusTest, EnterOnAFreshWindowStartsTheFirstProgram) {
    addProgram("Alpha.exe");
    addProgram("Beta.exe");
    start();
    form->ExitSet.setCaption("Just launch");
    form->activateFocus();
    EXPECT_EQ(focused(), "Label1(0)") << "the key shows where it acted";
    const auto started = waitForRecords(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), home / "Alpha.exe");
}

TEST_F(KeyboardFocusTest, APointerPressHidesTheFocusAndTheNextKeyActsFromWhereItWas) {
    addProgram("Alpha.exe");
    addProgram("Beta.exe");
    addProgram("Gamma.exe");
    start();
    form->ExitSet.setCaption("Just launch");
    form->moveFocus(FocusMove::Down);
    EXPECT_EQ(focused(), "Label1(1)");

    pressAt({5, 5});
    releaseAt({5, 5});
    EXPECT_EQ(focused(), "none");
    form->moveFocus(FocusMove::Down);
    EXPECT_EQ(focused(), "Label1(2)") << "the move is made from where the focus stood";

    pressAt({5, 5});
    releaseAt({5, 5});
    form->activateFocus();
    EXPECT_EQ(focused(), "Label1(2)");
    const auto started = waitForRecords(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), home / "Gamma.exe");
}

// The window is the same 11850 x 8745 twips at every scale, and so is what a
// click reaches: every label stays in the focus's way.
TEST_F(KeyboardFocusTest, EveryLabelAClickReachesIsInTheOrderAtEveryScale) {
    for (int k = 0; k < 60; ++k) addFile(programFile(k));
    std::vector<std::string> expected;
    for (int k = 0; k < 56; ++k) expected.push_back("Label1(" + std::to_string(k) + ")");
    for (const char* caption : {"ExitSet", "Label3", "MinLabel", "ExitLabel"}) expected.push_back(caption);
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f, 4.0f, 0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        backend.desktopScale = scale;
        start();
        std::vector<std::string> order;
        for (std::size_t k = 0; k < expected.size(); ++k) {
            form->moveFocus(k == 0 ? FocusMove::First : FocusMove::Next);
            order.push_back(focused());
        }
        EXPECT_EQ(order, expected);
    }
}

TEST_F(KeyboardFocusTest, OnlyLabelsAClickCanReach) {
    // 60 programs: the fifth column stands beyond the window's right edge.
    for (int k = 0; k < 60; ++k) addFile(programFile(k));
    start();
    form->moveFocus(FocusMove::Last);
    form->moveFocus(FocusMove::Last);
    EXPECT_EQ(focused(), "Label1(55)");
    form->moveFocus(FocusMove::Next);
    EXPECT_EQ(focused(), "ExitSet");
    form->moveFocus(FocusMove::Left);
    EXPECT_EQ(focused(), "Label1(42)") << "the fourth column, partly under the captions";

    // With no program, the window's hidden element 0 is skipped too.
    form.reset();
    for (int k = 0; k < 60; ++k) fs::remove(home / programFile(k));
    start();
    form->moveFocus(FocusMove::First);
    EXPECT_EQ(focused(), "ExitSet");
    form->moveFocus(FocusMove::First);
    EXPECT_EQ(focused(), "ExitSet");
    form->moveFocus(FocusMove::Previous);
    EXPECT_EQ(focused(), "ExitLabel");
}

TEST_F(KeyboardFocusTest, EnterStartsTheThirdProgramUnderEachRoutine) {
    struct Case {
        const char* routine;
        int steps;  // activations of ExitSet from the first routine
        bool minimised;
        bool ended;
    };
    const Case cases[] = {
        {"Minimise on launch", 0, true, false},
        {"Just launch", 1, false, false},
        {"Exit on launch", 2, false, true},
    };
    addProgram("Alpha.exe");
    addProgram("Beta.exe");
    addProgram("Gamma.exe");
    for (const Case& c : cases) {
        backend.minimised = false;
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
        start();
        focusOn("ExitSet");
        for (int k = 0; k < c.steps; ++k) form->activateFocus();
        ASSERT_EQ(form->ExitSet.Caption(), c.routine);
        form->moveFocus(FocusMove::First);
        form->moveFocus(FocusMove::Down);
        form->moveFocus(FocusMove::Down);
        form->activateFocus();
        const auto started = waitForRecords(1);
        settleStarts();
        ASSERT_EQ(started.size(), 1u) << c.routine;
        EXPECT_EQ(fs::path(started[0].at("program")), home / "Gamma.exe");
        EXPECT_EQ(backend.minimised, c.minimised) << c.routine;
        EXPECT_EQ(form->ended(), c.ended) << c.routine;
        EXPECT_TRUE(backend.reports.empty());
    }
}

TEST_F(KeyboardFocusTest, EnterOnTheCaptionsDoesWhatTheirClicksDo) {
    addProgram("Game.exe");
    addFile("Savedata/Default.msn");
    addFile("Savedata/Mission.msn");
    start();
    focusOn("Label3");
    form->activateFocus();
    EXPECT_FALSE(exists("Savedata/Default.msn"));
    EXPECT_TRUE(exists("Savedata/Mission.msn"));

    // A failure in the handler is reported as a click's is, and keys go on.
    fs::remove_all(home / "Savedata");
    form->activateFocus();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].rfind("Run-time error '76':", 0), 0u) << backend.reports[0];

    form->moveFocus(FocusMove::Down);
    form->activateFocus();
    EXPECT_TRUE(backend.minimised);
    EXPECT_FALSE(form->ended());
    form->moveFocus(FocusMove::Down);
    form->activateFocus();
    EXPECT_TRUE(form->ended());
    form->activateFocus();  // nothing runs once ended
    EXPECT_TRUE(recordsAfterGrace().empty());
}

// The window goes with the focus on a program label: the labels are unmade one
// by one, the label array's first, and the focus order is not read while they
// go (its array is half gone). The backend learns only that no label has it.
TEST_F(KeyboardFocusTest, TheFocusGoesWithItsLabelWithoutReadingTheOrder) {
    for (const char* name : {"Alpha.exe", "Beta.exe", "Gamma.exe"}) addFile(name);
    start();
    focusOn("Label1(1)");
    backend.accessibleChanges.clear();
    form.reset();
    const auto moved = std::find_if(backend.accessibleChanges.begin(), backend.accessibleChanges.end(),
                                    [](const auto& told) { return told.change == platform::AccessibleChange::FocusMoved; });
    ASSERT_NE(moved, backend.accessibleChanges.end());
    EXPECT_EQ(moved->label, nullptr);
}

// The keys and a pad as the desktop backends hand them to the form.
TEST_F(KeyboardFocusTest, KeysAndAPadReachTheFormAsMovesAndOneActivation) {
    using platform::FocusKey;
    addProgram("Alpha.exe");
    addProgram("Beta.exe");
    addProgram("Gamma.exe");
    start();
    platform::pressKey(*form, FocusKey::Down, {.alt = true}, false);
    EXPECT_EQ(focused(), "none") << "a key with Alt held does nothing, not even show the focus";
    platform::pressKey(*form, FocusKey::Down, {}, false);
    EXPECT_EQ(focused(), "Label1(1)") << "the first key acts, and shows the focus";
    platform::pressKey(*form, FocusKey::Home, {}, false);
    EXPECT_EQ(focused(), "Label1(0)");

    platform::PadFocus pad;
    platform::PadInput down;
    down.down = true;
    pad.hold(*form, down, 1000);
    EXPECT_EQ(focused(), "Label1(1)");
    pad.hold(*form, down, 1100);
    pad.repeatIfDue(*form, 1000 + platform::PadDirections::kRepeatDelay - 1);
    EXPECT_EQ(focused(), "Label1(1)") << "held, no repeat before the delay";
    pad.repeatIfDue(*form, 1000 + platform::PadDirections::kRepeatDelay);
    EXPECT_EQ(focused(), "Label1(2)");
    pad.hold(*form, {}, 1600);
    EXPECT_EQ(pad.untilRepeat(1600), std::nullopt);

    // Enter held down: the first press starts Gamma, its repeats nothing.
    platform::pressKey(*form, FocusKey::Enter, {}, false);
    platform::pressKey(*form, FocusKey::Enter, {}, true);
    platform::pressKey(*form, FocusKey::Enter, {}, true);
    const auto started = waitForRecords(1);
    settleStarts();
    ASSERT_EQ(recordsAfterGrace().size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), home / "Gamma.exe");

    // The pad's south button: Home first, then Alpha starts.
    backend.minimised = false;
    platform::pressKey(*form, FocusKey::Home, {}, false);
    pad.southPressed(*form);
    ASSERT_EQ(waitForRecords(2).size(), 2u);
    settleStarts();
}
