"""The Windows program: a program that ends at once with a failure is reported
with its exit code, with the window back and the launcher running, under every
launch routine; one that starts well under "Exit on launch" ends the launcher
once its grace period has passed."""

import harness
import wine_harness
from harness import label_point, settle

BROKEN = label_point(0)
GAME = label_point(1)


class WindowsFailedStartTest(wine_harness.TestCase):
    def test_failure_at_once_is_reported_under_every_routine(self):
        game = self.game(["Broken.exe", "Game.exe"])
        # The code a program gets when a DLL it needs is missing.
        game.add_file("Broken.exe.behaviour", b"status=0xC0000135\n")
        s = self.session(game, linger=30)
        expected = ("Run-time error '5':\n\nInvalid procedure call or argument\n\n%s ended at once with exit code "
                    "0xC0000135 (a DLL it needs was not found)" % wine_harness.windows_path(game.file("Broken.exe")))

        for k, routine in enumerate(("Minimise on launch", "Just launch", "Exit on launch")):
            s.click(BROKEN)
            report = s.wait_for_report()
            harness.wait_until(lambda: s.stderr().count(expected) == k + 1, "the report on stderr")
            s.dismiss_report(report)
            settle()
            self.assertTrue(s.running(), routine)
            self.assertEqual(s.find_windows(harness.WINDOW_TITLE), [s.window], routine + ": the window is back")
            self.assertEqual(s.wm_state(), "Normal", routine)
            if k < 2:
                s.step_routine()

        # A program that starts well: the launcher ends after its grace period,
        # the program runs on.
        s.click(GAME)
        started = game.wait_for_records(4)[-1]
        self.assertRecordedStart(started, game, "Game.exe")
        harness.wait_until(lambda: s.find_windows(harness.WINDOW_TITLE) == [], "the window to go")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(harness.pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.stderr().count(expected), 3)


if __name__ == "__main__":
    harness.main()
