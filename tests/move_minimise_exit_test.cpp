// Moving the frameless window by press and release on its background,
// minimising it and ending the program.

#include <gtest/gtest.h>

#include "support/launcher_fixture.h"

using platform::PixelPoint;

class MoveMinimiseExitTest : public LauncherTest {};

TEST_F(MoveMinimiseExitTest, ReleaseMovesTheWindowByThePointersTravel) {
    struct Case {
        PixelPoint press, release;
        platform::Integer button;
        PixelPoint moved;  // in pixels
    };
    // The background spots are clear of every label of the window.
    const Case cases[] = {
        {{20, 30}, {120, 10}, platform::vbLeftButton, {100, -20}},   // 1500 twips right, 300 up
        {{200, 300}, {200, 300}, platform::vbLeftButton, {0, 0}},    // a plain click stays put
        {{200, 300}, {-50, -20}, platform::vbLeftButton, {-250, -320}},  // released left of and above the window
        {{200, 300}, {900, 700}, platform::vbRightButton, {700, 400}},   // beyond its right and bottom
        {{200, 300}, {210, 290}, platform::vbMiddleButton, {10, -10}},
    };
    start();
    for (const Case& c : cases) {
        const PixelPoint before = backend.position;
        const std::size_t movesBefore = backend.moves.size();
        pressAt(c.press, c.button);
        EXPECT_EQ(backend.moves.size(), movesBefore) << "nothing moves while the button is held";
        releaseAt(c.release, c.button);
        EXPECT_EQ(backend.position, (PixelPoint{before.x + c.moved.x, before.y + c.moved.y}));
        ASSERT_EQ(backend.moves.size(), movesBefore + 2) << "left and top are two writes";
        EXPECT_EQ(backend.moves[movesBefore], (PixelPoint{before.x + c.moved.x, before.y})) << "horizontally first";
    }
}

TEST_F(MoveMinimiseExitTest, PositionsAreKeptExactlyAsWritten) {
    start();
    form->setLeft(1234.5f);
    form->setTop(-7.25f);
    EXPECT_EQ(form->Left(), 1234.5f);
    EXPECT_EQ(form->Top(), -7.25f);
    backend.position = {400, 300};  // the desktop moved it
    EXPECT_EQ(form->Left(), 6000.0f);
    EXPECT_EQ(form->Top(), 4500.0f);
}

TEST_F(MoveMinimiseExitTest, ReleaseBeforeAnyPressPutsTheCornerAtThePointer) {
    start();
    backend.position = {10, 20};
    form->Form_MouseUp(platform::vbLeftButton, 0, 600, 300);
    EXPECT_EQ(backend.position, (PixelPoint{50, 40}));
}

TEST_F(MoveMinimiseExitTest, PressesOnLabelsNeverMoveTheWindow) {
    addProgram("Game.exe");
    start();
    pressAt({20, 30});
    releaseAt({20, 30});
    ASSERT_TRUE(form->slox.has_value());
    const float slox = *form->slox, sloy = *form->sloy;
    const std::size_t moves = backend.moves.size();
    click(form->Label2, platform::vbRightButton);
    click(form->Label2);
    click(form->Label3, platform::vbMiddleButton);
    click(form->Label1(0), platform::vbRightButton);
    EXPECT_EQ(backend.moves.size(), moves);
    EXPECT_EQ(*form->slox, slox);
    EXPECT_EQ(*form->sloy, sloy);
}

TEST_F(MoveMinimiseExitTest, MinimiseAndExitLabels) {
    start();
    click(form->MinLabel);
    EXPECT_TRUE(backend.minimised);
    EXPECT_FALSE(form->ended());
    click(form->ExitLabel);
    EXPECT_TRUE(form->ended());
    click(form->ExitSet);  // no event runs after the end
    EXPECT_EQ(form->ExitSet.Caption(), "Minimise on launch");
}

TEST_F(MoveMinimiseExitTest, ExitLeavesStartedProgramsRunning) {
    addProgram("Game.exe");
    ::setenv("LAUNCHER_TEST_LINGER", "5", 1);
    start();
    click(form->ExitSet);
    click(form->Label1(0));
    const auto started = waitForRecords(1);
    ::unsetenv("LAUNCHER_TEST_LINGER");
    ASSERT_EQ(started.size(), 1u);
    click(form->ExitLabel);
    form.reset();
    const pid_t pid = std::stoi(started[0].at("pid"));
    EXPECT_EQ(::kill(pid, 0), 0) << "the started program runs on";
    ::kill(pid, SIGTERM);
}

// On a scaled desktop the window and the pointer are in its own pixels: every
// position the handlers see is the same number of twips as at 96 dpi.
TEST_F(MoveMinimiseExitTest, OnAScaledDesktopTheHandlersSeeTheSameTwips) {
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f, 3.0f}) {
        SCOPED_TRACE(scale);
        backend.desktopScale = scale;
        backend.position = {300, 120};
        start();
        EXPECT_EQ(form->Left(), 300 * 15 / scale);
        EXPECT_EQ(form->Top(), 120 * 15 / scale);

        // A press at twips (300, 480) and a release at (1800, 120), whole pixels
        // at every scale here: 1500 twips right and 360 up, however many pixels
        // that is.
        const auto pixels = [&](float twips) { return static_cast<int>(twips * scale / 15); };
        pressAt({pixels(300), pixels(480)});
        EXPECT_EQ(*form->slox, 300.0f);
        EXPECT_EQ(*form->sloy, 480.0f);
        releaseAt({pixels(1800), pixels(120)});
        EXPECT_EQ(form->Left(), 300 * 15 / scale + 1500);
        EXPECT_EQ(form->Top(), 120 * 15 / scale - 360);
        EXPECT_EQ(backend.position, (PixelPoint{300 + pixels(1500), 120 - pixels(360)}));

        // The labels take the clicks at their scaled places.
        click(form->ExitSet);
        EXPECT_EQ(form->ExitSet.Caption(), "Just launch");
        click(form->MinLabel);
        EXPECT_TRUE(backend.minimised);
        form.reset();
        backend.minimised = false;
    }
}
