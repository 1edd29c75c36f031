"""The EXIT label ends the launcher at once; what it started runs on."""

import harness
from harness import EXIT_POINT, label_point, pid_alive


class ExitTest(harness.TestCase):
    def test_exit_leaves_started_program_running(self):
        game = self.game(["Game.exe"])
        s = self.session(game, linger=30)
        s.step_routine()  # Just launch
        s.click(label_point(0))
        started = game.wait_for_records(1)[0]
        self.assertTrue(pid_alive(started["pid"]))

        s.click(EXIT_POINT)
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE, visible=False), [])
        self.assertEqual(s.reports(), [])


if __name__ == "__main__":
    harness.main()
