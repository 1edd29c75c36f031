"""Run-time error reports: shown in a dialog and on stderr, after which the
launcher carries on."""

import os
import re

import harness
from harness import CLEANUP_POINT, label_point


class ReportTest(harness.TestCase):
    def test_removed_program_is_reported_and_not_followed_by_the_routine(self):
        game = self.game(["Game.exe", "Gone.exe"])
        s = self.session(game)
        os.remove(game.file("Gone.exe"))

        s.click(label_point(1))
        report = s.wait_for_report()
        text = self.assertReportOnStderr(s, 53, "File not found")
        self.assertIn("Gone.exe", text)
        s.dismiss_report(report)
        s.wait_until_caught_up()
        # Minimise on launch was not applied to a start that failed.
        self.assertEqual(s.wm_state(), "Normal")
        self.assertTrue(s.running())
        self.assertEqual(game.records_list(), [])

        s.click(label_point(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")

    def test_missing_savedata_is_reported_by_the_cleanup_alone(self):
        game = self.game(["Game.exe"], savedata=False)
        game.add_file("Default.msn")
        s = self.session(game)  # and its first frame drawn, its loop taking input
        self.assertEqual(s.reports(), [], "a report at start")
        self.assertNotIn("Run-time error", s.stderr())

        # The cleanup names the missing folder, makes none and deletes nothing.
        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        # The folder by its whole path, in the system's spelling.
        self.assertRegex(self.assertReportOnStderr(s, 76, "Path not found"),
                         re.escape(os.path.basename(game.path)) + r"[\\/]Savedata\n")
        s.dismiss_report(report)
        s.wait_until_caught_up()
        self.assertFalse(os.path.exists(game.file("Savedata")))
        self.assertTrue(os.path.exists(game.file("Default.msn")))

        # Once Savedata is there, the cleanup finds its files.
        game.add_file("Savedata/Default.msn")
        game.add_file("Savedata/Keep.msn")
        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not os.path.exists(game.file("Savedata/Default.msn")),
                           "the default mission file to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Keep.msn")))

        s.click(label_point(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")


if __name__ == "__main__":
    harness.main()
