"""The Minimise label, and the way back from the desktop."""

import harness
from harness import CAPTION_BOX, MINIMISE_POINT, YELLOW, label_point


class MinimiseTest(harness.TestCase):
    def test_minimise_and_restore(self):
        game = self.game(["Game.exe"])
        s = self.session(game)
        position = s.geometry().position

        for round_ in (1, 2):
            with self.subTest(round=round_):
                s.click(MINIMISE_POINT)
                harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")
                self.assertEqual(game.records_list()[round_ - 1:], [], "Minimise started a program")
                s.restore()
                self.assertEqual(s.geometry().position, position)
                # Drawn again, not left blank.
                harness.wait_until(lambda: s.window_shot().points_of(YELLOW, CAPTION_BOX),
                                   "the restored window to show its captions")
                # Its labels work again: Just launch keeps it open this time.
                if round_ == 1:
                    s.step_routine()
                s.click(label_point(0))
                self.assertRecordedStart(game.wait_for_records(round_)[-1], game, "Game.exe")
                s.wait_until_caught_up()
                self.assertEqual(s.wm_state(), "Normal")


if __name__ == "__main__":
    harness.main()
