"""A screen smaller than the window: it is first shown centred as far as it
fits, but never with its top-left corner off the screen, so the top labels and
the picture to move it by stay in reach."""

import harness
from harness import EXITSET_POINTS, label_point


class SmallScreenTest(harness.TestCase):
    def test_first_place_keeps_the_top_left_corner_on_the_screen(self):
        cases = [
            ((640, 480), (0, 0)),     # centred, it would stand at (-75, -51)
            ((640, 1024), (0, 220)),  # too narrow only
            ((800, 600), (5, 8)),     # just large enough: centred
        ]
        for screen, place in cases:
            with self.subTest(screen=screen):
                game = self.game(["Game.exe"])
                s = self.session(game, screen=screen)
                g = s.geometry()
                self.assertEqual(g.position, place)
                self.assertEqual((g.width, g.height), harness.WINDOW_SIZE)
                # The top labels work where they stand.
                s.click(EXITSET_POINTS[0])
                s.click(label_point(0))
                self.assertRecordedStart(game.wait_for_records(1)[-1], game, "Game.exe")
                self.assertEqual(s.wm_state(), "Normal", "Just launch: the window stays")
                s.close()


if __name__ == "__main__":
    harness.main()
