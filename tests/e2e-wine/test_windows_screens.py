"""The Windows program on a high-density desktop: with Wine's LogPixels at 192
the window is twice as large, its text too, the focus rectangle goes around
the larger boxes, and its labels take clicks at twice their places. On a
screen too small for it at that scale it takes the largest quarter step that
fits."""

import harness
import wine_harness
from harness import (BACKGROUND_POINTS, CAPTION_BOX, EXIT_POINT, EXITSET_POINTS, TEXT_AREAS, WINDOW_SIZE, YELLOW,
                     builtin_picture_enlarged, label_point)
from test_keyboard import focus_outline, press_keys

SCREEN = (1920, 1200)
PROGRAMS = ["Game %02d.exe" % i for i in range(16)]  # two columns


def twice(point_or_box):
    return tuple(2 * v for v in point_or_box)


def extent(points):
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


class WindowsScreensTest(wine_harness.TestCase):
    def test_built_in_picture_at_96_dpi_is_the_jpegs_own_top_left(self):
        # The part the window shows is decoded as the program is built; drawn
        # from there, it is the picture's own pixels, in place and colour.
        s = self.session(self.game())
        shot = s.window_shot()
        self.assertEqual((shot.width, shot.height), WINDOW_SIZE)
        self.assertLess(shot.mean_difference(builtin_picture_enlarged([], scale=1), TEXT_AREAS), 0.5)

    def test_log_pixels_192_doubles_the_window_and_its_click_places(self):
        plain = self.session(self.game(["Game.exe"]), screen=SCREEN)
        caption_at_96 = extent(plain.window_shot().points_of(YELLOW, CAPTION_BOX))
        plain.close()

        wine_harness.set_log_pixels(192)
        self.addCleanup(wine_harness.set_log_pixels, None)
        game = self.game(PROGRAMS)
        s = self.session(game, screen=SCREEN)
        g = s.geometry()
        self.assertEqual((g.width, g.height), twice(WINDOW_SIZE))
        self.assertEqual(g.position, ((SCREEN[0] - 1580) // 2, (SCREEN[1] - 1166) // 2), "centred")

        # The picture fills the window, enlarged in place (Wine's imaging
        # component enlarges by repeating pixels, the system's smoothly).
        shot = s.window_shot()
        text = [twice(box) for box in TEXT_AREAS]
        enlarged = min(shot.mean_difference(builtin_picture_enlarged(["-filter", name]), text)
                       for name in ("Triangle", "Point"))
        self.assertLess(enlarged, 0.6)

        # The caption is twice as large, drawn where twice its place is.
        caption_at_192 = extent(shot.points_of(YELLOW, twice(CAPTION_BOX)))
        for at_96, at_192 in zip(caption_at_96, caption_at_192):
            self.assertLessEqual(abs(at_192 - 2 * at_96), 4, (caption_at_96, caption_at_192))

        # The keyboard's focus rectangle stands around the label's larger box.
        corner = (0, 0, 600, 200)
        press_keys(s, "Tab")
        focused = harness.wait_until(lambda: (lambda now: now if now.data != shot.data else None)(s.window_shot()),
                                     "the focus to show")
        box = focus_outline(shot.crop(*corner), focused.crop(*corner))
        # From the label's place in twips, as the window does: 1250 twips down is 166.7 pixels at scale 2.
        x, y = (int(twips * 2 / 15 + 0.5) for twips in (240, 1250))
        self.assertEqual(box[:2], (x - 1, y - 1), "just outside the second label, where the first Tab goes")
        self.assertTrue(box[2] > 40 and 24 < box[3] < 48, box)
        s.click(twice(BACKGROUND_POINTS[0]))  # hidden again

        s.click(twice(EXITSET_POINTS[0]))  # Just launch: the window stays
        for k, name in enumerate(PROGRAMS):
            s.click(twice(label_point(k)))
            records = game.wait_for_records(k + 1, "a start from label %d (%s)" % (k, name))
            self.assertEqual(len(records), k + 1)
            self.assertRecordedStart(records[-1], game, name)
        s.click(twice(EXIT_POINT))
        self.assertEqual(s.wait_for_exit(), 0)

    def test_a_screen_too_small_at_the_scale_takes_the_largest_quarter_that_fits(self):
        wine_harness.set_log_pixels(192)
        self.addCleanup(wine_harness.set_log_pixels, None)
        game = self.game(["Game.exe"])
        s = self.session(game, screen=(1280, 1024))
        g = s.geometry()
        self.assertEqual((g.width, g.height), (1185, 875), "scale 1.5")
        self.assertEqual(g.position, ((1280 - 1185) // 2, (1024 - 875) // 2), "centred")
        at = lambda point: tuple(int(v * 1.5 + 0.5) for v in point)
        s.click(at(EXITSET_POINTS[0]))  # Just launch: the window stays
        s.click(at(label_point(0)))
        self.assertRecordedStart(game.wait_for_records(1)[-1], game, "Game.exe")
        s.click(at(EXIT_POINT))
        self.assertEqual(s.wait_for_exit(), 0)


if __name__ == "__main__":
    harness.main()
