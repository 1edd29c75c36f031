"""The keyboard alone: every key acts and shows the focus, from the first one
on, a click hides it, Enter starts a program and runs the cleanup, and only EXIT or the desktop's
close request end the launcher."""

import os

import harness
from harness import BACKGROUND_POINTS, label_place


def press_keys(s, *keys):
    """Keys typed into the launcher's window, as a person types them."""
    s.x("xdotool", "windowactivate", "--sync", str(s.window))
    for key in keys:
        s.x("xdotool", "key", key)


def focus_outline(before, after):
    """The box whose outline holds every pixel that changed, checked to be a
    dotted focus rectangle: the outline's pixels whose window coordinates add
    up to an even number inverted, all others as they were. None when nothing
    changed."""
    changed = [(x, y) for y in range(before.height) for x in range(before.width)
               if before.pixel(x, y) != after.pixel(x, y)]
    if not changed:
        return None
    left, top = min(x for x, _ in changed), min(y for _, y in changed)
    right, bottom = max(x for x, _ in changed), max(y for _, y in changed)
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            on_outline = x in (left, right) or y in (top, bottom)
            expected = before.pixel(x, y)
            if on_outline and (x + y) % 2 == 0:
                expected = tuple(255 - c for c in expected)
            assert after.pixel(x, y) == expected, "pixel %d,%d of the focus rectangle" % (x, y)
    return left, top, right - left + 1, bottom - top + 1


class KeyboardTest(harness.TestCase):
    def test_keyboard_alone_starts_the_third_program_and_cleans_up(self):
        game = self.game(["Alpha.exe", "Beta.exe", "Gamma.exe"])
        game.add_file("Savedata/Default.msn")
        game.add_file("Savedata/Mission.msn")
        s = self.session(game)
        unfocused = s.window_shot()

        # The focus stands on the first program, not drawn: the first Tab
        # goes on to the second and shows it there.
        press_keys(s, "Tab")
        focused = harness.wait_until(lambda: (lambda shot: shot if shot.data != unfocused.data else None)(s.window_shot()),
                                     "the focus to show")
        x, y = label_place(1)
        box = focus_outline(unfocused, focused)
        self.assertEqual(box[:2], (x - 1, y - 1), "the rectangle stands just outside the second label")
        self.assertTrue(box[2] > 20 and 12 < box[3] < 24, box)  # around the name, as its font measures it

        # A click hides it: the window is as a mouse user sees it.
        s.click(BACKGROUND_POINTS[0])
        harness.wait_until(lambda: s.window_shot().data == unfocused.data, "the focus to hide")

        # Keys that mean nothing here do nothing.
        press_keys(s, "Escape", "q", "BackSpace", "Delete", "ctrl+Return", "F1")
        s.wait_until_caught_up()
        self.assertTrue(s.running())
        self.assertEqual(game.records_list(), [])
        self.assertTrue(os.path.exists(game.file("Savedata/Default.msn")))

        # The next key acts from where the focus was: one row down is the third program.
        press_keys(s, "Down", "Return")
        records = game.wait_for_records(1, "the third program to start")
        self.assertRecordedStart(records[0], game, "Gamma.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the launcher to minimise")

        # To the captions on the right, down to the cleanup, and Space.
        s.restore()
        press_keys(s, "Right", "Down", "space")
        harness.wait_until(lambda: not os.path.exists(game.file("Savedata/Default.msn")),
                           "the default mission file to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Mission.msn")))
        self.assertEqual(len(game.records_list()), 1)

        # EXIT, the last caption.
        press_keys(s, "Down", "Down")
        s.wait_until_caught_up()  # a press on the picture hides the focus, where it stays
        self.assertTrue(s.running())
        press_keys(s, "KP_Enter")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(s.reports(), [])

    def test_alt_f4_ends_the_launcher(self):
        game = self.game(["Game.exe"])
        s = self.session(game)
        press_keys(s, "Tab", "alt+F4")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(game.records_list(), [])


if __name__ == "__main__":
    harness.main()
