"""The cleanup on Windows meets a read-only default mission file: it reports
the file and stops there, and works again once the file may go."""

import os

import harness
import wine_harness
from harness import CLEANUP_POINT, settle


class WindowsReadOnlyCleanupTest(wine_harness.TestCase):
    def test_read_only_file_is_reported_and_stops_the_cleanup(self):
        game = self.game(["Game.exe"])
        for name in ("Default0.msn", "Default1.msn", "Default2.msn", "Keep.msn"):
            game.add_file("Savedata/" + name)
        # No write permission is what Wine shows Windows as the read-only attribute.
        os.chmod(game.file("Savedata/Default1.msn"), 0o444)
        s = self.session(game)

        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        self.assertIn("Default1.msn is read-only", self.assertReportOnStderr(s, 75, "Path/File access error"))
        # The files are taken in list order: the one before went, the one after stays.
        self.assertFalse(os.path.exists(game.file("Savedata/Default0.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default1.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default2.msn")))
        s.dismiss_report(report)
        settle()
        self.assertTrue(s.running())
        self.assertEqual(s.wm_state(), "Normal")

        os.chmod(game.file("Savedata/Default1.msn"), 0o644)
        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not any(os.path.exists(game.file("Savedata/Default%d.msn" % i)) for i in (1, 2)),
                           "the remaining default mission files to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Keep.msn")))
        self.assertEqual(s.reports(), [])


if __name__ == "__main__":
    harness.main()
