"""Reports that only the Windows program gives: a program file the system
cannot run is reported with the system's own reason, and the launcher goes on."""

import harness
import wine_harness
from harness import label_point


class WindowsReportTest(wine_harness.TestCase):
    def test_file_that_is_no_program_is_reported_with_the_reason(self):
        game = self.game(["Game.exe"])
        game.add_file("Broken.exe", b"no program at all\r\n")
        s = self.session(game)

        s.click(label_point(0))  # Broken comes first
        report = s.wait_for_report()
        text = self.assertReportOnStderr(s, 5, "Invalid procedure call or argument")
        detail = text.split("Invalid procedure call or argument\n\n", 1)[1]
        self.assertIn("Broken.exe is not a program that can be run (", detail)
        self.assertNotIn("system error", detail, "the system's message, not its number")
        self.assertNotIn("%1", detail, "the file's name in the message's place for it")
        s.dismiss_report(report)
        s.wait_until_caught_up()
        self.assertEqual(s.wm_state(), "Normal", "the routine followed a start that failed")

        s.click(label_point(1))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")


if __name__ == "__main__":
    harness.main()
