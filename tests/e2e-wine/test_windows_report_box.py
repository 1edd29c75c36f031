"""The Windows program's report is the system's message box: a report holding
a 300-character path with no space shows every character of it, and the box
lies within the monitor's work area, on a small screen and at scale 2. The
box is read from another program (tests/support/report_box_reader_win32.cpp):
its place, the work area, its message's text, and the room that text needs as
the message's control draws it. Without the line feeds the launcher puts into
a word too wide for the screen, Wine's box grows to hold the path on one
line, 1600 pixels wide at 96 dpi."""

import os
import subprocess

import harness
import wine_harness
from harness import label_point

PATH_LENGTH = 300


def long_program(game, length=PATH_LENGTH):
    """Puts into the game a copy of the recording program whose path, as the
    Windows program sees it, is `length` characters long with no space: a file
    name as long as a name may be, in a folder deep enough (the launcher's
    own folder stays within the system's shorter limit on a start-up folder).
    Returns that path."""
    name_max = 255
    folder = length - len(wine_harness.windows_path(game.path)) - 2 - name_max
    if folder > 0:
        deeper = os.path.join(game.path, "f" * folder)
        os.mkdir(deeper)
        os.rename(game.file(wine_harness.OWN_NAME), os.path.join(deeper, wine_harness.OWN_NAME))
        game.path = deeper
    stem = length - len(wine_harness.windows_path(game.path)) - 1 - len(".exe")
    # Characters that tell one stretch of the name from another.
    name = ("0123456789" * (stem // 10 + 1))[:stem] + ".exe"
    game.add_program(name)
    return wine_harness.windows_path(game.file(name))


def read_box(s):
    """What the reader finds of the report: {"box", "work", "text": rectangles
    (left, top, right, bottom), "message": the text, "needs": (width, height)}."""
    done = subprocess.run(["wine", wine_harness.Wine.report_box_reader, harness.REPORT_TITLE],
                          env=dict(s.launcher_env, DISPLAY=s.display), stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL, timeout=60)
    assert done.returncode == 0, "the reader failed (%d): %r" % (done.returncode, done.stdout)
    found = {}
    for line in done.stdout.decode("utf-8").splitlines():
        kind, _, rest = line.partition(" ")
        if kind in ("box", "work"):
            found[kind] = tuple(int(v) for v in rest.split())
        elif kind == "text":
            *rect, message = rest.split(" ", 4)
            found["text"] = tuple(int(v) for v in rect)
            found["message"] = message.replace("\\n", "\n").replace("\\\\", "\\")
        elif kind == "needs":
            found["needs"] = tuple(int(v) for v in rest.split())
    return found


def within(inner, outer):
    """Whether one rectangle (left, top, right, bottom) lies inside another."""
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2] and inner[3] <= outer[3])


class WindowsReportBoxTest(wine_harness.TestCase):
    def setUp(self):
        if wine_harness.Wine.report_box_reader is None:
            self.skipTest("needs --report-box-reader")

    def test_a_long_path_shows_whole_and_the_box_stays_in_the_work_area(self):
        cases = [
            # screen, the desktop's dots per inch
            ((640, 480), None),
            ((640, 480), 192),
            ((1920, 1200), 192),
        ]
        for screen, dpi in cases:
            with self.subTest(screen=screen, dpi=dpi):
                if dpi:
                    wine_harness.set_log_pixels(dpi)
                    self.addCleanup(wine_harness.set_log_pixels, None)
                game = self.game()
                program = long_program(game)
                self.assertEqual(len(program), PATH_LENGTH)
                s = self.session(game, screen=screen)
                # Gone once listed: its start fails, reported with its path.
                os.remove(game.file(program.rpartition("\\")[2]))
                scale = s.geometry().width / harness.WINDOW_SIZE[0]
                s.click(tuple(int(v * scale + 0.5) for v in label_point(0)))
                report = s.wait_for_report()
                self.assertIn(program, self.assertReportOnStderr(s, 53, "File not found"), "stderr keeps it whole")
                box = harness.wait_until(lambda: read_box(s), "the reader to find the report")
                # Every character of the path is in the box's text, broken only by line feeds.
                self.assertIn(program, box["message"].replace("\n", ""))
                # ... and all of that text is drawn: it fits in its control,
                # which lies in the box, which lies in the work area.
                left, top, right, bottom = box["text"]
                self.assertLessEqual(box["needs"][0], right - left, box)
                self.assertLessEqual(box["needs"][1], bottom - top, box)
                self.assertTrue(within(box["text"], box["box"]), box)
                self.assertTrue(within(box["box"], box["work"]), "the box runs out of the work area: %s" % box)
                # As the X server has it too.
                g = s.geometry(report)
                self.assertTrue(within((g.x, g.y, g.x + g.width, g.y + g.height), (0, 0) + screen), g)
                s.dismiss_report(report)
                s.close()


if __name__ == "__main__":
    harness.main()
