"""A program that ends at once with a failure: reported in the run-time error
report, with the window back and the launcher running, under every launch
routine; one that starts well under "Exit on launch" ends the launcher once its
grace period has passed."""

import harness
from harness import label_point, pid_alive

BROKEN = label_point(0)
GAME = label_point(1)


class FailedStartTest(harness.TestCase):
    """The scenario both programs run; each says how its broken program fails
    and how the report names that."""

    BROKEN_BEHAVIOUR = b"status=127\n"

    def failure_detail(self, game):
        return "%s ended at once with exit status 127" % game.file("Broken.exe")

    def test_failure_at_once_is_reported_under_every_routine(self):
        game = self.game(["Broken.exe", "Game.exe"])
        game.add_file("Broken.exe.behaviour", self.BROKEN_BEHAVIOUR)
        s = self.session(game, linger=30)
        expected = "Run-time error '5':\n\nInvalid procedure call or argument\n\n" + self.failure_detail(game)

        for k, routine in enumerate(("Minimise on launch", "Just launch", "Exit on launch")):
            s.click(BROKEN)
            report = s.wait_for_report()
            harness.wait_until(lambda: s.stderr().count(expected) == k + 1, "the report on stderr")
            s.dismiss_report(report)
            # The window system maps and restores the window in its own time.
            harness.wait_until(lambda: s.find_windows(harness.WINDOW_TITLE) == [s.window], routine + ": the window back")
            harness.wait_until(lambda: s.wm_state() == "Normal", routine + ": the window Normal")
            s.wait_until_caught_up()
            self.assertTrue(s.running(), routine)
            self.assertEqual(len(game.records_list()), k + 1, routine)
            if k < 2:
                s.step_routine()

        # The launcher works on: a program that starts well is followed by the
        # routine, and runs on after the launcher's end.
        s.click(GAME)
        started = game.wait_for_records(4)[-1]
        self.assertRecordedStart(started, game, "Game.exe")
        harness.wait_until(lambda: s.find_windows(harness.WINDOW_TITLE) == [], "the window to go")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.stderr().count(expected), 3)

    def test_a_start_is_judged_by_when_it_ended_however_late_that_is_seen(self):
        # While the report on Broken is up, Soon ends with a failure within its
        # two seconds and Late after them: once the report is closed, Soon is
        # reported and Late is not.
        game = self.game(["Broken.exe", "Late.exe", "Soon.exe"])
        game.add_file("Broken.exe.behaviour", self.BROKEN_BEHAVIOUR)
        game.add_file("Late.exe.behaviour", b"delay_ms=2500\nstatus=1\n")
        game.add_file("Soon.exe.behaviour", b"delay_ms=800\nstatus=1\n")
        s = self.session(game, linger=30)
        s.step_routine()  # Just launch
        s.click(label_point(1))
        s.click(label_point(2))
        s.click(BROKEN)
        report = s.wait_for_report()
        records = game.wait_for_records(3)
        harness.wait_until(lambda: not any(pid_alive(r["pid"]) for r in records), "Soon and Late to end")
        s.dismiss_report(report)
        # The report on Soon comes at once, written before its box shows; a key
        # meant for the first box may close it unseen. Once the launcher takes
        # a press again, each box that came is closed, and no other is due:
        # both ends were in when the first box closed.
        harness.wait_until(lambda: s.stderr().count("Run-time error") == 2, "the report on Soon.exe")
        s.wait_until_caught_up(dismissing_reports=True)
        self.assertEqual(s.reports(), [])
        self.assertEqual(s.stderr().count("Run-time error"), 2, s.stderr())
        self.assertEqual(s.stderr().count("Soon.exe ended at once"), 1, s.stderr())
        self.assertNotIn("Late.exe ended", s.stderr())
        self.assertTrue(s.running())

class ExitOnLaunchTest(harness.TestCase):
    def test_exit_on_launch_ends_once_the_program_has_stood_its_grace_period(self):
        game = self.game(["Game.exe"])
        s = self.session(game, linger=30)
        s.step_routine(2)  # Exit on launch

        s.click(label_point(0))
        started = game.wait_for_records(1)[0]
        # The window goes at the click; the launcher waits out the grace period.
        harness.wait_until(lambda: s.find_windows(harness.WINDOW_TITLE) == [], "the window to go")
        self.assertTrue(s.running(), "the launcher ended before the grace period had passed")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.reports(), [])


class WindowBehindTheReportTest(harness.TestCase):
    BROKEN_BEHAVIOUR = b"delay_ms=700\nstatus=1\n"

    def test_the_window_comes_back_drawn_before_the_report_shows(self):
        game = self.game(["Broken.exe", "Game.exe"])
        game.add_file("Broken.exe.behaviour", self.BROKEN_BEHAVIOUR)
        s = self.session(game)
        drawn = s.window_shot()

        s.click(BROKEN)  # Minimise on launch; it fails once the window is gone
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the launcher to minimise")
        report = s.wait_for_report()
        harness.wait_until(lambda: s.wm_state() == "Normal", "the window back")
        # Its picture and labels, wherever the box leaves it seen, while the box is up.
        w, r = s.geometry(), s.geometry(report)
        behind = (r.x - w.x - 30, r.y - w.y - 40, r.width + 60, r.height + 70)  # with its frame
        harness.wait_until(lambda: s.window_shot().mean_difference(drawn, [behind]) < 1.0,
                           "the window drawn behind the report")
        s.dismiss_report(report)
        s.wait_until_caught_up()
        self.assertTrue(s.running())


if __name__ == "__main__":
    harness.main()
