"""Moving the frameless window: a press on the background and its release move
it by the pointer's travel, on the release only."""

import harness
from test_keyboard import press_keys
from harness import BACKGROUND_POINTS, label_point


class MoveTest(harness.TestCase):
    def assertMovedBy(self, s, before, travel):
        expected = (before[0] + travel[0], before[1] + travel[1])
        harness.wait_until(lambda: s.geometry().position == expected,
                           "the window to move by %r to %r (it is at %r)" % (travel, expected, s.geometry().position),
                           timeout=5)

    def test_moves_by_the_travel_on_release(self):
        game = self.game(["Game.exe"])
        s = self.session(game)
        g = s.geometry()
        self.assertEqual((g.width, g.height), harness.WINDOW_SIZE)

        # Left button, held while the pointer travels: nothing moves until the
        # release. The travel brings the window to a known place with room on
        # every side.
        target = (300, 250) if g.position != (300, 250) else (340, 280)
        travel = (target[0] - g.x, target[1] - g.y)
        start = s.to_screen(BACKGROUND_POINTS[0])
        unfocused = s.window_shot()
        s.press(BACKGROUND_POINTS[0])
        for i in range(1, 6):
            s.move_pointer((start[0] + travel[0] * i // 5, start[1] + travel[1] * i // 5))
        # A key that shows the focus, handled after every move before it.
        press_keys(s, "Tab")
        harness.wait_until(lambda: s.window_shot().data != unfocused.data, "the focus to show")
        self.assertEqual(s.geometry().position, g.position, "the window moved while the button was held")
        s.release()
        self.assertMovedBy(s, g.position, travel)

        # (button, window point pressed, travel); the last release is outside the
        # window, above and left of it.
        for button, point, travel in [
            (3, BACKGROUND_POINTS[1], (-60, 40)),
            (2, BACKGROUND_POINTS[2], (35, -45)),
            (1, BACKGROUND_POINTS[3], (-170, -140)),
            (3, BACKGROUND_POINTS[3], (-50, -30)),
        ]:
            with self.subTest(button=button, travel=travel):
                before = s.geometry().position
                s.drag(point, travel, button)
                self.assertMovedBy(s, before, travel)

        # A click in place moves nothing.
        before = s.geometry().position
        s.click(BACKGROUND_POINTS[0])
        s.wait_until_caught_up()
        self.assertEqual(s.geometry().position, before)

        # The window's content went with it: its label is where it shows.
        s.click(label_point(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")


if __name__ == "__main__":
    harness.main()
