// The launcher's window as a screen reader sees it: which labels stand in it,
// in what order, called what, doing what, where; what its default action does;
// and what the backend is told as the window changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/runtime/accessible_items.h"
#include "support/launcher_fixture.h"

using platform::AccessibleChange;
using platform::AccessibleItem;
using platform::AccessibleRole;
using platform::ItemBox;

namespace {

constexpr AccessibleRole kButton = AccessibleRole::PushButton;
constexpr AccessibleRole kText = AccessibleRole::StaticText;

struct Expected {
    std::string name;
    AccessibleRole role;
    ItemBox box;
};

}  // namespace

class AccessibleItemsTest : public LauncherTest {
protected:
    std::vector<AccessibleItem> items(bool windowFocused = true) { return platform::accessibleItems(*form, windowFocused); }

    std::vector<std::string> names(bool windowFocused = true) {
        std::vector<std::string> result;
        for (const AccessibleItem& item : items(windowFocused)) result.push_back(item.name);
        return result;
    }
    // The name of the one focused item, or "none".
    std::string focused(bool windowFocused = true) {
        std::string result = "none";
        for (const AccessibleItem& item : items(windowFocused)) {
            if (!item.focused) continue;
            EXPECT_EQ(result, "none") << "two items focused";
            result = item.name;
        }
        return result;
    }
    const platform::Label& labelNamed(const std::string& name) {
        for (const AccessibleItem& item : items()) {
            if (item.name == name) return *item.label;
        }
        ADD_FAILURE() << "no item " << name;
        return form->Label2;
    }
};

// Boxes by the headless backend's text rule: a label's pixel size is half its
// font's pixels a byte wide and 1.25 times them high, at 96 dots per inch.
TEST_F(AccessibleItemsTest, OneItemPerLabelInFocusOrderWithRoleNameAndPlaceAtEachScale) {
    addFile("Game.exe");
    addFile("Setup.exe");
    struct Case {
        float scale;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {1.0f,
         {{"Game", kButton, {16, 50, 28, 16}},
          {"Setup", kButton, {16, 83, 35, 16}},
          {"Current launch routine:", kText, {358, 10, 237, 21}},
          {"Minimise on launch", kButton, {584, 12, 162, 22}},
          {R"(Delete "Default.msn" files from "Savedata")", kButton, {576, 412, 199, 48}},
          {"Minimise", kButton, {614, 484, 96, 30}},
          {"EXIT", kButton, {656, 540, 64, 40}}}},
        // Halves of a pixel round away from zero, edge by edge.
        {1.5f,
         {{"Game", kButton, {24, 75, 42, 24}},
          {"Setup", kButton, {24, 125, 53, 24}},
          {"Current launch routine:", kText, {537, 15, 356, 32}},
          {"Minimise on launch", kButton, {876, 18, 243, 33}},
          {R"(Delete "Default.msn" files from "Savedata")", kButton, {864, 618, 299, 72}},
          {"Minimise", kButton, {921, 726, 144, 45}},
          {"EXIT", kButton, {984, 810, 96, 60}}}},
        {2.0f,
         {{"Game", kButton, {32, 100, 56, 32}},
          {"Setup", kButton, {32, 167, 70, 32}},
          {"Current launch routine:", kText, {716, 20, 474, 42}},
          {"Minimise on launch", kButton, {1168, 24, 324, 44}},
          {R"(Delete "Default.msn" files from "Savedata")", kButton, {1152, 824, 398, 96}},
          {"Minimise", kButton, {1228, 968, 192, 60}},
          {"EXIT", kButton, {1312, 1080, 128, 80}}}},
    };
    for (const Case& c : cases) {
        backend.desktopScale = c.scale;
        start();
        const std::vector<AccessibleItem> found = items();
        ASSERT_EQ(found.size(), c.expected.size()) << c.scale;
        for (std::size_t i = 0; i < found.size(); ++i) {
            const Expected& want = c.expected[i];
            EXPECT_EQ(found[i].name, want.name) << c.scale << " #" << i;
            EXPECT_EQ(found[i].role, want.role) << want.name;
            EXPECT_EQ(found[i].box, want.box) << want.name << " at " << c.scale;
            EXPECT_EQ(found[i].focusable, want.role == kButton) << want.name;
            EXPECT_EQ(found[i].label->Caption(), want.name);
        }
    }
}

TEST_F(AccessibleItemsTest, OnlyLabelsAClickReachesStandAndThoseCutByTheEdgeAreClipped) {
    for (int k = 0; k < 60; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Prog%03d.exe", k);
        addFile(name);
    }
    // 633 pixels wide: the fourth column (616 pixels in) is cut by the right
    // edge, the fifth and EXIT are out of reach.
    window::WindowSettings narrow = window::kForm1;
    narrow.width = 9500;
    start(narrow);
    const std::vector<AccessibleItem> found = items();
    std::vector<std::string> expected;
    for (int k = 0; k < 56; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "Prog%03d", k);
        expected.push_back(name);
    }
    expected.insert(expected.end(), {"Current launch routine:", "Minimise on launch", "Delete \"Default.msn\" files from \"Savedata\"",
                                     "Minimise"});
    EXPECT_EQ(names(), expected);
    const auto cut = std::find_if(found.begin(), found.end(), [](const AccessibleItem& i) { return i.name == "Prog042"; });
    ASSERT_NE(cut, found.end());
    EXPECT_EQ(cut->box, (ItemBox{616, 50, 17, 16}));
    const auto label2 = std::find_if(found.begin(), found.end(), [](const AccessibleItem& i) { return i.role == kText; });
    EXPECT_EQ(label2->box, (ItemBox{358, 10, 237, 21}));

    // Hidden labels are gone from it; an empty list leaves the captions.
    for (platform::Integer i = 0; i < form->Label1.Count(); ++i) form->Label1(i).setVisible(false);
    EXPECT_EQ(names(), (std::vector<std::string>{"Current launch routine:", "Minimise on launch",
                                                 "Delete \"Default.msn\" files from \"Savedata\"", "Minimise"}));
}

TEST_F(AccessibleItemsTest, FocusedIsTheKeyboardFocusWhileTheWindowHasTheFocus) {
    addFile("Game.exe");
    addFile("Setup.exe");
    start();
    // A fresh window: the first label, before any key is pressed.
    EXPECT_EQ(focused(), "Game");
    EXPECT_EQ(focused(false), "none");
    form->moveFocus(platform::FocusMove::Next);  // the first key acts
    EXPECT_EQ(focused(), "Setup");
    form->moveFocus(platform::FocusMove::Next);
    EXPECT_EQ(focused(), "Minimise on launch");  // Label2 takes no focus
    // A click hides the drawn focus; it still stands where it was.
    pressAt({0, 0});
    releaseAt({0, 0});
    EXPECT_EQ(form->drawnFocus(), nullptr);
    EXPECT_EQ(focused(), "Minimise on launch");
    EXPECT_EQ(focused(false), "none");
}

TEST_F(AccessibleItemsTest, DefaultActionIsTheClick) {
    addProgram("Game.exe");
    start();
    // A program label starts its program and the routine applies.
    ASSERT_TRUE(platform::doDefaultAction(*form, labelNamed("Game")));
    EXPECT_EQ(waitForRecords(1).size(), 1u);
    EXPECT_TRUE(backend.minimised);
    settleStarts();
    // ExitSet cycles the routine, and its item's name follows.
    backend.accessibleChanges.clear();
    ASSERT_TRUE(platform::doDefaultAction(*form, form->ExitSet));
    EXPECT_EQ(form->ExitSet.Caption(), "Just launch");
    EXPECT_EQ(names()[2], "Just launch");
    EXPECT_NE(std::find(backend.accessibleChanges.begin(), backend.accessibleChanges.end(),
                        platform::HeadlessBackend::Change{AccessibleChange::NameChanged, &form->ExitSet}),
              backend.accessibleChanges.end());
    // The cleanup without its folder reports, through the form's trap, and goes on.
    fs::remove_all(home / "Savedata");
    ASSERT_TRUE(platform::doDefaultAction(*form, form->Label3));
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 76));
    EXPECT_FALSE(form->ended());
    // Minimise, then EXIT.
    backend.minimised = false;
    ASSERT_TRUE(platform::doDefaultAction(*form, form->MinLabel));
    EXPECT_TRUE(backend.minimised);
    ASSERT_TRUE(platform::doDefaultAction(*form, form->ExitLabel));
    EXPECT_TRUE(form->ended());
    // Nothing after the end.
    EXPECT_FALSE(platform::doDefaultAction(*form, form->ExitSet));
    EXPECT_EQ(form->ExitSet.Caption(), "Just launch");
}

TEST_F(AccessibleItemsTest, DefaultActionIsRefusedWhereNoClickCouldGo) {
    addFile("Game.exe");
    start();
    // Static text has none.
    EXPECT_FALSE(platform::doDefaultAction(*form, form->Label2));
    // A hidden label is out of reach.
    form->ExitSet.setVisible(false);
    EXPECT_FALSE(platform::doDefaultAction(*form, form->ExitSet));
    form->ExitSet.setVisible(true);
    // Under a report, the request is refused, not kept for later. The form
    // holds the report up, and the backends' bridges ask it.
    EXPECT_FALSE(form->reporting());
    bool refused = false, reporting = false;
    backend.duringReport = [&] {
        reporting = form->reporting();
        refused = !platform::doDefaultAction(*form, form->ExitSet);
    };
    fs::remove_all(home / "Savedata");
    click(form->Label3);
    backend.duringReport = nullptr;
    EXPECT_TRUE(reporting);
    EXPECT_FALSE(form->reporting());
    EXPECT_TRUE(refused);
    EXPECT_EQ(form->ExitSet.Caption(), "Minimise on launch");
    EXPECT_EQ(backend.reports.size(), 1u);
    // Once the report is gone, the next one is taken.
    EXPECT_TRUE(platform::doDefaultAction(*form, form->ExitSet));
    EXPECT_EQ(form->ExitSet.Caption(), "Just launch");
    // A label gone since the backend learnt of it is not looked at.
    const platform::Label* gone = nullptr;
    {
        platform::Label passing(*form, {.name = "Passing", .caption = "Passing", .width = 600, .height = 300});
        int clicks = 0;
        passing.onClick = [&clicks] { ++clicks; };
        gone = &passing;
        EXPECT_TRUE(platform::doDefaultAction(*form, passing));
        EXPECT_EQ(clicks, 1);
    }
    EXPECT_FALSE(platform::doDefaultAction(*form, *gone));
}

TEST_F(AccessibleItemsTest, DefaultActionIsRefusedWhileEndWaitsHidden) {
    addProgram("Game.exe");
    start();
    click(form->ExitSet);
    click(form->ExitSet);
    ASSERT_EQ(form->ExitSet.Caption(), "Exit on launch");
    ASSERT_TRUE(platform::doDefaultAction(*form, form->Label1(0)));
    ASSERT_FALSE(backend.shown);  // End waits for the start's watch, the window hidden
    EXPECT_FALSE(platform::doDefaultAction(*form, form->ExitSet));
    EXPECT_EQ(form->ExitSet.Caption(), "Exit on launch");
    settleStarts();
    EXPECT_TRUE(form->ended());
}

TEST_F(AccessibleItemsTest, TheBackendIsToldOfFocusMovesCaptionsAndLabelsChanging) {
    using Change = platform::HeadlessBackend::Change;
    addFile("Game.exe");
    addFile("Setup.exe");
    start();
    const auto& told = backend.accessibleChanges;
    const auto wasTold = [&](Change change) { return std::find(told.begin(), told.end(), change) != told.end(); };
    // Start-up made and placed labels.
    EXPECT_TRUE(wasTold({AccessibleChange::ItemsChanged, &form->Label1(1)}));

    backend.accessibleChanges.clear();
    form->moveFocus(platform::FocusMove::First);  // shown where it stands: no move
    form->moveFocus(platform::FocusMove::Next);
    form->moveFocus(platform::FocusMove::Up);    // to the top of the column
    form->moveFocus(platform::FocusMove::Up);    // at the edge: no move
    EXPECT_EQ(told, (std::vector<Change>{{AccessibleChange::FocusMoved, &form->Label1(1)},
                                         {AccessibleChange::FocusMoved, &form->Label1(0)}}));

    backend.accessibleChanges.clear();
    click(form->ExitSet);
    // The caption, and the box that follows an auto-sized caption.
    EXPECT_EQ(told, (std::vector<Change>{{AccessibleChange::NameChanged, &form->ExitSet},
                                         {AccessibleChange::ItemsChanged, &form->ExitSet}}));

    backend.accessibleChanges.clear();
    form->Label3.setForeColor(0);  // nothing a screen reader hears of
    EXPECT_TRUE(told.empty());
    form->Label3.setVisible(false);
    EXPECT_EQ(told, (std::vector<Change>{{AccessibleChange::ItemsChanged, &form->Label3}}));
}

// The heading names the launch routine, so that a screen reader says them
// together; a heading no click reaches (past the right edge, or hidden) is
// no item, and names nothing.
TEST_F(AccessibleItemsTest, TheHeadingLabelsTheRoutineAndStandsOnlyWhereAClickReachesIt) {
    addFile("Game.exe");
    start();
    const auto itemOf = [this](const platform::Label& label) -> std::optional<AccessibleItem> {
        for (const AccessibleItem& item : items()) {
            if (item.label == &label) return item;
        }
        return std::nullopt;
    };
    const std::optional<AccessibleItem> heading = itemOf(form->Label2);
    const std::optional<AccessibleItem> routine = itemOf(form->ExitSet);
    ASSERT_TRUE(heading && routine);
    EXPECT_EQ(heading->labelFor, &form->ExitSet);
    EXPECT_EQ(heading->labelledBy, nullptr);
    EXPECT_EQ(routine->labelledBy, &form->Label2);
    EXPECT_EQ(routine->labelFor, nullptr);
    EXPECT_FALSE(heading->focusable);
    for (const AccessibleItem& item : items()) {
        if (item.label == &form->Label2 || item.label == &form->ExitSet) continue;
        EXPECT_EQ(item.labelledBy, nullptr) << item.name;
        EXPECT_EQ(item.labelFor, nullptr) << item.name;
    }

    const platform::Single left = form->Label2.Left();
    struct Case {
        const char* what;
        std::function<void()> out, back;
    };
    const Case cases[] = {
        {"moved past the right edge", [&] { form->Label2.setLeft(form->Width() + 15); },
         [&] { form->Label2.setLeft(left); }},
        {"hidden", [&] { form->Label2.setVisible(false); }, [&] { form->Label2.setVisible(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.out();
        EXPECT_FALSE(itemOf(form->Label2));
        const std::vector<std::string> shown = names();
        EXPECT_EQ(std::count(shown.begin(), shown.end(), "Current launch routine:"), 0);
        ASSERT_TRUE(itemOf(form->ExitSet));
        EXPECT_EQ(itemOf(form->ExitSet)->labelledBy, nullptr);
        c.back();
        ASSERT_TRUE(itemOf(form->Label2));
        EXPECT_EQ(itemOf(form->ExitSet)->labelledBy, &form->Label2);
    }
}
