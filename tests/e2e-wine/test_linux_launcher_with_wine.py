"""The Linux program in a directory of Windows programs starts each through
wine, when wine is installed: the Windows test program runs, as exactly its
file, in the game directory."""

import os
import re

import harness
import wine_harness
from harness import label_point
from wine_harness import windows_path


class LinuxLauncherWithWineTest(wine_harness.TestCase):
    def test_windows_programs_start_through_wine(self):
        if not wine_harness.Wine.linux_launcher:
            self.skipTest("no Linux launcher given (--linux-launcher)")
        # One the system refuses as not executable, one it refuses as no
        # program format of its own.
        game = self.game(["Game.exe", "Mission Editor.exe"])
        os.chmod(game.file("Game.exe"), 0o644)
        os.chmod(game.file("Mission Editor.exe"), 0o755)
        s = self.session(game, linux=True)

        s.step_routine()  # Just launch
        for k, name in enumerate(["Game.exe", "Mission Editor.exe"]):
            s.click(label_point(k))
            record = game.wait_for_records(k + 1, "%s to run under wine" % name)[-1]
            self.assertEqual(record["module"], windows_path(game.file(name)), record)
            self.assertEqual(record["cwd"], windows_path(game.path), record)
            self.assertEqual(record["argc"], "1", record)
        s.wait_until_caught_up()
        self.assertEqual(s.reports(), [])
        self.assertTrue(s.running())

    def test_windows_program_failing_at_once_is_reported_as_wine_not_starting_it(self):
        if not wine_harness.Wine.linux_launcher:
            self.skipTest("no Linux launcher given (--linux-launcher)")
        game = self.game(["Broken.exe", "Game.exe"])
        game.add_file("Broken.exe.behaviour", b"status=3\n")
        s = self.session(game, linger=30, linux=True)
        s.step_routine()  # Just launch
        # Wine brought up first, so the program that fails does so at once.
        s.click(label_point(1))
        game.wait_for_records(1, "Game.exe to run under wine")
        s.step_routine(2)  # Minimise on launch
        s.click(label_point(0))
        report = s.wait_for_report()
        harness.wait_until(lambda: "Wine could not start" in s.stderr(), "the report on stderr")
        self.assertRegex(s.stderr(), r"Wine could not start %s: /\S*wine ended at once with exit status 3"
                         % re.escape(game.file("Broken.exe")))
        s.dismiss_report(report)
        harness.wait_until(lambda: s.wm_state() == "Normal", "the window back")
        s.wait_until_caught_up()
        self.assertTrue(s.running())


if __name__ == "__main__":
    harness.main()
