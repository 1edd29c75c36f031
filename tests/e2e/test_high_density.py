"""A high-density desktop: with Xft.dpi 192 (or GDK_SCALE 2) the whole window
is twice as large, its picture scaled smoothly and its text rendered at twice
its size; the focus rectangle goes around the larger boxes, and every label
takes its clicks at twice its place."""

import harness
from harness import (BACKGROUND_POINTS, CAPTION_BOX, CLEANUP_BOX, EXIT_POINT, EXITSET_POINTS, PINK, TEXT_AREAS,
                     WINDOW_SIZE, YELLOW, builtin_picture_enlarged, label_place, label_point)
from test_keyboard import focus_outline, press_keys

SCREEN = (1920, 1200)
DPI_192 = "Xft.dpi: 192"
PROGRAMS = ["Game %02d.exe" % i for i in range(16)]  # two columns


def scaled(point_or_box, scale):
    return tuple(round(v * scale) for v in point_or_box)


class HighDensityTest(harness.TestCase):
    def test_xft_dpi_192_doubles_the_window_its_text_and_its_click_places(self):
        game = self.game(PROGRAMS)
        s = self.session(game, screen=SCREEN, resources=DPI_192)

        g = s.geometry()
        self.assertEqual((g.width, g.height), (1580, 1166))
        self.assertEqual(g.position, ((SCREEN[0] - 1580) // 2, (SCREEN[1] - 1166) // 2), "centred")

        # The picture, enlarged smoothly: far closer to a bilinear enlargement
        # than to one that repeats each pixel.
        shot = s.window_shot()
        text = [scaled(box, 2) for box in TEXT_AREAS]
        smooth = shot.mean_difference(builtin_picture_enlarged(["-filter", "Triangle"]), text)
        blocky = shot.mean_difference(builtin_picture_enlarged(["-filter", "Point"]), text)
        self.assertLess(smooth, 0.5)
        self.assertLess(smooth, blocky / 2, (smooth, blocky))

        # The keyboard's focus rectangle stands around the label's larger box.
        corner = (0, 0, 600, 200)
        press_keys(s, "Tab")
        focused = harness.wait_until(lambda: (lambda now: now if now.data != shot.data else None)(s.window_shot()),
                                     "the focus to show")
        box = focus_outline(shot.crop(*corner), focused.crop(*corner))
        # From the label's place in twips, as the window does: 1250 twips down is 166.7 pixels at scale 2.
        x, y = (int(twips * 2 / 15 + 0.5) for twips in (240, 1250))
        self.assertEqual(box[:2], (x - 1, y - 1), "just outside the second label")
        self.assertTrue(box[2] > 40 and 24 < box[3] < 48, box)
        s.click(scaled(BACKGROUND_POINTS[0], 2))  # hidden again

        # Every label takes its clicks at twice its place.
        s.click(scaled(EXITSET_POINTS[0], 2))  # Just launch: the window stays
        for k, name in enumerate(PROGRAMS):
            s.click(scaled(label_point(k), 2))
            records = game.wait_for_records(k + 1, "a start from label %d (%s)" % (k, name))
            self.assertEqual(len(records), k + 1)
            self.assertRecordedStart(records[-1], game, name)
        s.click(scaled(EXIT_POINT, 2))
        s.wait_for_exit("EXIT, clicked at twice its place, to end the launcher")  # its status is test_exit's

        # The text is rendered at twice its size, not enlarged: a glyph twice
        # as large has more than four times its pixels of pure colour, since
        # fewer of them are edges; an enlarged picture of the text has exactly
        # four times (repeated pixels) or far fewer (blurred ones).
        plain = self.session(self.game(PROGRAMS), start=False, screen=SCREEN, resources=DPI_192)
        plain.launcher_env["GDK_SCALE"] = "1"  # the factor set for a program wins over the desktop's
        plain.start()
        g = plain.geometry()
        self.assertEqual((g.width, g.height), WINDOW_SIZE)
        plain_shot = plain.window_shot()
        for colour, box in ((YELLOW, CAPTION_BOX), (PINK, CLEANUP_BOX)):
            with self.subTest(colour=colour):
                at_96 = len(plain_shot.points_of(colour, box))
                at_192 = len(shot.points_of(colour, scaled(box, 2)))
                self.assertGreater(at_96, 100)
                self.assertGreater(at_192, 5 * at_96, (at_96, at_192))

    def test_other_factors(self):
        cases = [
            ("Xft.dpi 144: one and a half", DPI_192.replace("192", "144"), None, (1185, 875)),
            ("GDK_SCALE 2, no Xft.dpi", None, "2", (1580, 1166)),
            ("Xft.dpi 100: to the nearest quarter, so unscaled", "Xft.dpi: 100", None, WINDOW_SIZE),
        ]
        for what, resources, gdk_scale, size in cases:
            with self.subTest(what):
                game = self.game(["Game.exe"])
                s = self.session(game, start=False, screen=SCREEN, resources=resources)
                if gdk_scale:
                    s.launcher_env["GDK_SCALE"] = gdk_scale
                s.start()
                g = s.geometry()
                self.assertEqual((g.width, g.height), size)
                scale = size[0] / WINDOW_SIZE[0]
                s.click(scaled(EXITSET_POINTS[0], scale))
                s.click(scaled(label_point(0), scale))
                self.assertRecordedStart(game.wait_for_records(1)[-1], game, "Game.exe")
                s.close()

    def test_names_keep_their_last_italic_letter_at_every_scale(self):
        # The same name with a space after it has room for all of its last
        # letter: drawn in its own box, a name shows the very same pixels.
        for dpi in (96, 120, 144, 168, 192):
            with self.subTest(dpi=dpi):
                scale = dpi / 96
                shots = []
                for program in ("Mission Editor.exe", "Mission Editor .exe"):
                    s = self.session(self.game([program]), screen=SCREEN, resources="Xft.dpi: %d" % dpi)
                    shots.append(s.window_shot())
                    s.close()
                x, y = (int(v * scale + 0.5) for v in label_place(0))
                name = (x, y, int(120 * scale), int(18 * scale))  # the name and a little more
                self.assertEqual(shots[0].crop(*name).data, shots[1].crop(*name).data, "the name cut short")


if __name__ == "__main__":
    harness.main()
