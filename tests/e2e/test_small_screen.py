"""A screen too small for the window at the desktop's scale: the window takes
the largest quarter step at which it fits, down to a half, and stands centred
in it, so that every label, EXIT in the bottom-right corner too, is in reach.
On a screen it fits it is as it always was."""

import harness
from harness import EXIT_POINT, EXITSET_POINTS, WINDOW_SIZE, label_point

DPI_192 = "Xft.dpi: 192"


def scaled(point, scale):
    """Halves rounded up, as the window rounds its size."""
    return tuple(int(v * scale + 0.5) for v in point)


class SmallScreenTest(harness.TestCase):
    def test_the_window_fits_the_screen_and_every_label_is_in_reach(self):
        cases = [
            # screen, desktop setting, scale, first place
            ((640, 480), None, 0.75, (23, 21)),         # 593 x 437
            ((640, 1024), None, 0.75, (23, 293)),       # too narrow only
            ((800, 600), None, 1, (5, 8)),              # just large enough: as it always was
            ((1280, 1024), DPI_192, 1.5, (47, 74)),     # 1580 x 1166 would not fit: 1185 x 875
            ((1920, 1080), DPI_192, 1.75, (268, 30)),   # 200 % on a common screen: 1383 x 1020
            ((1920, 1200), DPI_192, 2, (170, 17)),      # room enough for twice the size
        ]
        for screen, resources, scale, place in cases:
            with self.subTest(screen=screen, resources=resources):
                game = self.game(["Game.exe"])
                s = self.session(game, screen=screen, resources=resources)
                g = s.geometry()
                self.assertEqual((g.width, g.height), scaled(WINDOW_SIZE, scale))
                self.assertEqual(g.position, place)
                # The top labels and EXIT, in the far corner, work where they stand.
                s.click(scaled(EXITSET_POINTS[0], scale))
                s.click(scaled(label_point(0), scale))
                self.assertRecordedStart(game.wait_for_records(1)[-1], game, "Game.exe")
                self.assertEqual(s.wm_state(), "Normal", "Just launch: the window stays")
                s.click(scaled(EXIT_POINT, scale))
                self.assertEqual(s.wait_for_exit("EXIT, in the window's far corner, to end the launcher"), 0)


if __name__ == "__main__":
    harness.main()
