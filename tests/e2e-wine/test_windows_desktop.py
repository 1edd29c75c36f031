"""The Windows program among the desktop's own ways: a close request ends it as
EXIT does, and a transparent replacement picture shows the window's colour
through it."""

import harness
import wine_harness
from harness import BARE

COLOUR = (200, 30, 90)


class WindowsDesktopTest(wine_harness.TestCase):
    def test_close_request_ends_like_exit(self):
        game = self.game(["Game.exe"])
        s = self.session(game, linger=30)
        s.step_routine()  # Just launch
        s.click(harness.label_point(0))
        started = game.wait_for_records(1)[0]

        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        s.x("xdotool", "key", "alt+F4")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertTrue(harness.pid_alive(started["pid"]), "the started program ended with the launcher")
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE, visible=False), [])

    def test_transparent_picture_is_blended_over_the_window_colour(self):
        # Left half clear, right half half-opaque.
        game = self.game()
        harness.subprocess.run(
            ["convert", "-size", "200x100", "xc:none", "(", "-size", "100x100", "xc:rgba(%d,%d,%d,0.502)" % COLOUR,
             ")", "-geometry", "+100+0", "-composite", "PNG32:" + game.file("ProgManBack")], check=True)
        s = self.session(game)
        shot = s.window_shot()
        for point in [(2, 2), (50, 50), (98, 97)]:
            self.assertEqual(shot.pixel(*point), BARE, point)
        alpha = 128 / 255
        blended = tuple(c * alpha + b * (1 - alpha) for c, b in zip(COLOUR, BARE))
        for point in [(102, 2), (150, 50), (198, 97)]:
            pixel = shot.pixel(*point)
            self.assertTrue(all(abs(p - q) <= 2 for p, q in zip(pixel, blended)), (point, pixel, blended))
        self.assertEqual(shot.pixel(250, 50), BARE)


if __name__ == "__main__":
    harness.main()
