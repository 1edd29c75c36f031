"""The keyboard alone on the Windows program: the focus shows from the first
key on and a click hides it, Enter starts the third program, Space runs the
cleanup, and Alt+F4 ends the launcher."""

import os

import harness
import wine_harness
from harness import BACKGROUND_POINTS, label_place
from test_keyboard import focus_outline, press_keys


class WindowsKeyboardTest(wine_harness.TestCase):
    def test_keyboard_alone_starts_the_third_program_and_cleans_up(self):
        game = self.game(["Alpha.exe", "Beta.exe", "Gamma.exe"])
        game.add_file("Savedata/Default.msn")
        game.add_file("Savedata/Mission.msn")
        s = self.session(game)
        unfocused = s.window_shot()

        press_keys(s, "Tab")
        focused = harness.wait_until(lambda: (lambda shot: shot if shot.data != unfocused.data else None)(s.window_shot()),
                                     "the focus to show")
        x, y = label_place(0)
        box = focus_outline(unfocused, focused)
        self.assertEqual(box[:2], (x - 1, y - 1), "the rectangle stands just outside the first label")

        s.click(BACKGROUND_POINTS[0])
        harness.wait_until(lambda: s.window_shot().data == unfocused.data, "the focus to hide")

        press_keys(s, "Down", "Down", "Down", "Return")
        records = game.wait_for_records(1, "the third program to start")
        self.assertRecordedStart(records[0], game, "Gamma.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the launcher to minimise")

        s.restore()
        press_keys(s, "Right", "Down", "space")
        harness.wait_until(lambda: not os.path.exists(game.file("Savedata/Default.msn")),
                           "the default mission file to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Mission.msn")))
        self.assertEqual(len(game.records_list()), 1)
        self.assertTrue(s.running())

        press_keys(s, "alt+F4")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(s.reports(), [])


if __name__ == "__main__":
    harness.main()
