"""The Linux program in a directory of Windows programs starts each through
wine, when wine is installed: the Windows test program runs, as exactly its
file, in the game directory."""

import os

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
        self.assertEqual(s.reports(), [])
        self.assertTrue(s.running())


if __name__ == "__main__":
    harness.main()
