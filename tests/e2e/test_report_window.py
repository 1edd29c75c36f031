"""The run-time error report, a window of the launcher's own: its text in the
labels' own text (every script), wrapped to fit the screen with the whole box
and its OK button on it, at the desktop's scale; a dialog modal to the main
window, which goes on being drawn under it; closed by Enter, keypad Enter,
Escape and Space pressed while it has the focus, never by a key held from
before it came (nor does such a key act in the main window as it appears)."""

import os
import time

import harness
from harness import CLEANUP_POINT, WINDOW_SIZE, label_point

DPI_192 = "Xft.dpi: 192"
# Scripts the labels draw, and the two marks the system's box lost.
SCRIPTS = "Игры 游戏 ألعاب ’ –"
# At 96 dots per inch, as the report lays itself out.
MARGIN, BUTTON = 14, (88, 26)


def scaled(point, scale):
    return tuple(int(v * scale + 0.5) for v in point)


def long_game(game, length=300):
    """Moves the game into folders deep enough that its Savedata's path is
    `length` characters long, its last folder in several scripts; no space in
    the rest of it."""
    tail = os.sep + "Savedata"
    path = os.path.join(game.path, SCRIPTS)
    while length - len(tail) - len(path) - 1 >= 1:
        path = os.path.join(path, "x" * min(60, length - len(tail) - len(path) - 1))
    os.makedirs(path)
    game.path = path
    return path + tail


class ReportSession(harness.Session):
    def scale(self):
        return self.geometry().width / WINDOW_SIZE[0]

    cleanups = 0

    def raise_report_76(self):
        """The cleanup, with no Savedata: report 76. Quick clicks on one spot
        make a double-click, which clicks only once: each comes a little
        beside the one before."""
        self.cleanups += 1
        point = (CLEANUP_POINT[0] + 12 * (self.cleanups % 2), CLEANUP_POINT[1])
        self.click(scaled(point, self.scale()))
        report = self.wait_for_report()
        harness.wait_until(lambda: self.wm_state(report) == "Normal", "the report to be shown")
        harness.wait_until(lambda: self.focused() == report, "the report to have the focus")
        return report

    def focused(self):
        return int(self.x("xdotool", "getwindowfocus").strip() or 0)

    def frame_box(self, window):
        """The window with the frame the window manager gave it."""
        g = self.geometry(window)
        extents = self.prop("_NET_FRAME_EXTENTS", window).partition("=")[2]
        left, right, top, bottom = (int(v) for v in extents.split(",")) if extents else (0, 0, 0, 0)
        return g.x - left, g.y - top, g.width + left + right, g.height + top + bottom

    def ok_point(self, report, scale):
        """The middle of the report's OK button, on the screen."""
        g = self.geometry(report)
        return g.x + g.width // 2, g.y + g.height - round(MARGIN * scale) - round(BUTTON[1] * scale) // 2


class ReportWindowTest(harness.TestCase):
    session_type = ReportSession

    def test_a_long_path_wraps_and_the_whole_box_is_on_the_screen(self):
        cases = [
            # screen, desktop setting, the window's scale
            ((800, 600), None, 1),
            ((640, 480), None, 0.75),
            ((1920, 1200), DPI_192, 2),
            ((640, 480), DPI_192, 0.75),
        ]
        for screen, resources, scale in cases:
            with self.subTest(screen=screen, resources=resources):
                game = self.game(["Game.exe"], savedata=False)
                savedata = long_game(game)
                s = self.session(game, screen=screen, resources=resources)
                self.assertAlmostEqual(s.scale(), scale, delta=0.01)
                report = s.raise_report_76()
                text = self.assertReportOnStderr(s, 76, "Path not found")
                self.assertIn(savedata, text)
                x, y, width, height = s.frame_box(report)
                self.assertGreaterEqual(x, 0)
                self.assertGreaterEqual(y, 0)
                self.assertLessEqual(x + width, screen[0], "the report runs off the screen's right")
                self.assertLessEqual(y + height, screen[1], "the report runs off the screen's foot")
                # Wrapped: the path takes several lines, not one wide one.
                inside = s.geometry(report)
                self.assertLessEqual(inside.width, round((460 + 2 * MARGIN) * scale) + 1)
                shot = s.screenshot().crop(inside.x, inside.y, inside.width, inside.height)
                text_rows = {y for (_, y) in shot.points_of(harness.WHITE)}
                line = 15 * scale
                self.assertGreater(max(text_rows) - min(text_rows), 4 * line, "the path on too few lines")
                # Its OK button is where a click reaches it.
                s.pointer_to(s.ok_point(report, scale))
                s.x("xdotool", "click", "1")
                harness.wait_until(lambda: report not in s.reports(), "OK to close the report")
                s.assert_running()

    def test_drawn_at_the_desktops_scale_in_the_labels_text(self):
        sizes = {}
        for resources, scale in ((None, 1), (DPI_192, 2)):
            game = self.game(["Game.exe"], savedata=False)
            os.makedirs(os.path.join(game.path, SCRIPTS))
            game.path = os.path.join(game.path, SCRIPTS)
            game.add_program(SCRIPTS + ".exe")
            s = self.session(game, screen=(1920, 1200), resources=resources)
            report = s.raise_report_76()
            g = s.geometry(report)
            sizes[scale] = (g.width, g.height)
            shot = s.screenshot()
            shots = os.environ.get("REPORT_SHOTS", game.root)
            os.makedirs(shots, exist_ok=True)
            shot.save(os.path.join(shots, "report-scripts-%s%s.png" % (scale, "-portable" if harness.Config.portable else "")))
            # Text is drawn on it: white on the window's own colour.
            self.assertTrue(shot.crop(g.x, g.y, g.width, g.height).points_of(harness.WHITE))
            self.assertTrue(shot.crop(g.x, g.y, g.width, g.height).points_of(harness.BARE))
            s.dismiss_report(report)
        for k in range(2):
            self.assertAlmostEqual(sizes[2][k] / sizes[1][k], 2, delta=0.15, msg=sizes)

    def test_each_closing_key_closes_it_and_a_held_enter_never_closes_the_next(self):
        game = self.game(["Game.exe"], savedata=False)
        s = self.session(game)
        for key in ("Return", "KP_Enter", "Escape", "space"):
            with self.subTest(key=key):
                report = s.raise_report_76()
                # Keys that do not close it leave it up.
                s.x("xdotool", "key", "Tab", "a", "Up")
                s.wait_until_report_caught_up(report)
                self.assertIn(report, s.reports())
                s.x("xdotool", "key", key)
                harness.wait_until(lambda: report not in s.reports(), "%s to close the report" % key)
                harness.wait_until(lambda: s.focused() == s.window, "the main window to have the focus back")

        # The desktop's close (openbox's Alt+F4) closes the report alone.
        report = s.raise_report_76()
        s.x("xdotool", "key", "alt+F4")
        harness.wait_until(lambda: report not in s.reports(), "the desktop's close to close the report")
        s.wait_until_caught_up()
        s.assert_running()
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE), [s.window])

        # Enter held: it closes the first report; the next one comes while it is
        # still down, and neither its repeats nor its release close that one.
        first = s.raise_report_76()
        s.x("xdotool", "keydown", "Return")
        try:
            harness.wait_until(lambda: first not in s.reports(), "Enter to close the report")
            second = s.raise_report_76()
            time.sleep(1.2)  # past the repeat's delay
        finally:
            s.x("xdotool", "keyup", "Return")
        s.wait_until_report_caught_up(second)
        self.assertIn(second, s.reports(), "a held Enter closed the next report")
        s.x("xdotool", "key", "Return")
        harness.wait_until(lambda: second not in s.reports(), "a new Enter to close the report")
        self.assertEqual(game.records_list(), [])

    def test_two_failures_with_long_paths_read_as_two_whole_lines(self):
        # While the report on Now is up, First and Second fail: the next report
        # holds both, each a long path wrapped whole, not cut at the same place.
        game = self.game(["First.exe", "Now.exe", "Second.exe"])
        deep = os.path.join(game.path, *(["y" * 60] * 3))
        os.makedirs(deep)
        for name in ("First.exe", "Now.exe", "Second.exe"):
            os.rename(game.file(name), os.path.join(deep, name))
        game.path = deep
        game.add_file("Now.exe.behaviour", b"status=1\n")
        for name in ("First.exe", "Second.exe"):
            game.add_file(name + ".behaviour", b"delay_ms=600\nstatus=1\n")
        s = self.session(game, linger=30)
        s.step_routine()  # Just launch
        s.click(label_point(0))
        s.click(label_point(2))
        s.click(label_point(1))
        first = s.wait_for_report()
        one = s.geometry(first)
        # First and Second fail under it: the launcher has reaped both before it closes.
        records = game.wait_for_records(3)
        harness.wait_until(lambda: not any(os.path.exists("/proc/%d" % r["pid"]) for r in records),
                           "the launcher to reap First, Now and Second")
        s.dismiss_report(first)
        harness.wait_until(lambda: s.stderr().count("Run-time error") == 2, "the report on First and Second")
        second = s.wait_for_report()
        both = s.geometry(second)
        text = s.stderr().split("Run-time error")[2]
        self.assertIn(os.path.join(deep, "First.exe"), text)
        self.assertIn(os.path.join(deep, "Second.exe"), text)
        # Each failure takes lines of its own: one failure more, two lines more at least.
        self.assertGreaterEqual(both.height - one.height, 2 * 15, (one, both))
        self.assertLessEqual(both.width, 460 + 2 * MARGIN + 1)
        s.dismiss_report(second)
        s.assert_running()

    def test_before_the_window_is_shown_it_is_a_window_of_its_own_centred_on_the_screen(self):
        game = self.game(["Game.exe"])
        game.add_file("ProgManBack", b"this is no picture\n")
        s = self.session(game, start=False).start(wait_for_window=False)
        report = s.wait_for_report()
        harness.wait_until(lambda: s.wm_state(report) == "Normal", "the report to be shown")
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE), [], "the main window before the report is closed")
        self.assertIn("_NET_WM_WINDOW_TYPE_NORMAL", s.prop("_NET_WM_WINDOW_TYPE", report))
        self.assertNotIn("window id", s.prop("WM_TRANSIENT_FOR", report))
        g = s.geometry(report)
        for middle, length, screen in ((g.x, g.width, s.screen[0]), (g.y, g.height, s.screen[1])):
            self.assertLessEqual(abs(middle + length / 2 - screen / 2), 30, (g, s.screen))
        harness.wait_until(lambda: s.focused() == report, "the report to have the focus")
        # The desktop's close closes it, and the start-up goes on.
        s.x("xdotool", "key", "alt+F4")
        harness.wait_until(lambda: report not in s.reports(), "the desktop's close to close the report")
        s.wait_for_window()

    def test_the_main_window_is_modal_and_drawn_under_it(self):
        game = self.game(["Game.exe"], savedata=False)
        s = self.session(game)
        drawn = s.window_shot()
        report = s.raise_report_76()
        self.assertIn("_NET_WM_STATE_MODAL", s.prop("_NET_WM_STATE", report))
        self.assertIn("%#x" % s.window, s.prop("WM_TRANSIENT_FOR", report))
        # Clicks on the main window do nothing while it is up.
        s.click(label_point(0))
        s.click(label_point(0), button=3)
        # Moved over the window and away, it leaves the window drawn again.
        s.x("xdotool", "windowmove", "--sync", str(report), str(s.geometry().x + 20), str(s.geometry().y + 20))
        s.wait_until_report_caught_up(report)
        harness.wait_until(lambda: s.window_shot().mean_difference(drawn) < 1.0, "the window drawn again under the report")
        harness.wait_until(lambda: not game.unrecorded_programs(s.launcher.pid), "the programs started to write their records")
        self.assertEqual(game.records_list(), [])
        self.assertIn(report, s.reports())
        s.dismiss_report(report)
        s.click(label_point(0))
        game.wait_for_records(1)


class HeldKeyAtStartTest(harness.TestCase):
    def test_a_key_held_as_the_window_appears_starts_nothing(self):
        # Released before the server's first repeat (660 ms), when the window
        # has had no event of the key but its release, and after it.
        for key in ("Return", "space", "KP_Enter"):
            for hold in (0.3, 1.0):
                with self.subTest(key=key, hold=hold):
                    game = self.game(["Game.exe"])
                    s = self.session(game, start=False)
                    s.x("xdotool", "keydown", key)
                    try:
                        # No press on the window while the key is held.
                        s.start(catch_up=False)
                        time.sleep(hold)
                    finally:
                        s.x("xdotool", "keyup", key)
                    s.wait_until_caught_up()
                    self.assertEqual(game.records_list(), [], "a key held from before started a program")
                    self.assertEqual(s.wm_state(), "Normal")
                    # A key pressed now acts.
                    s.x("xdotool", "key", key)
                    self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")
                    s.close()


if __name__ == "__main__":
    harness.main()
