"""What the window looks like: its size, title, frame and icon, the built-in
picture drawn unscaled, and each caption in its colour."""

import os

import harness
from harness import (BLUE, CAPTION_BOX, CLEANUP_BOX, EXIT_AT, EXITSET_AT, GREEN, MINIMISE_AT, PINK, RED,
                     WHITE, WINDOW_SIZE, YELLOW, Image, label_place)

# Boxes (x, y, w, h) that hold text, each with room for auto-sizing and glyphs
# that lean out of an italic box; the picture is compared everywhere else.
TEXT_BOXES = {
    "Label2": CAPTION_BOX,
    "ExitSet": (EXITSET_AT[0], EXITSET_AT[1], WINDOW_SIZE[0] - EXITSET_AT[0], 30),
    "Label3": CLEANUP_BOX,
    "MinLabel": (MINIMISE_AT[0], MINIMISE_AT[1], WINDOW_SIZE[0] - MINIMISE_AT[0], 40),
    "ExitLabel": (EXIT_AT[0], EXIT_AT[1], WINDOW_SIZE[0] - EXIT_AT[0], WINDOW_SIZE[1] - EXIT_AT[1]),
    "Game": label_place(0) + (120, 22),
}
COLOURS = {"Label2": YELLOW, "ExitSet": GREEN, "Label3": PINK, "MinLabel": BLUE, "ExitLabel": RED,
           "Game": WHITE}


def grown(box, by):
    x, y, w, h = box
    return x - by, y - by, w + 2 * by, h + 2 * by


def inside(point, box):
    x, y, w, h = box
    return x <= point[0] < x + w and y <= point[1] < y + h


def compare(shot, picture, offset=(0, 0)):
    """Mean absolute channel difference, and the share of pixels off by more
    than 40 in some channel, over the window outside the text boxes; picture
    read from offset."""
    masks = [grown(box, 6) for box in TEXT_BOXES.values()]
    total, far, count = 0, 0, 0
    for y in range(0, WINDOW_SIZE[1], 2):
        for x in range(0, WINDOW_SIZE[0], 2):
            if any(inside((x, y), m) for m in masks):
                continue
            a = shot.pixel(x, y)
            b = picture.pixel(x + offset[0], y + offset[1])
            d = [abs(p - q) for p, q in zip(a, b)]
            total += sum(d)
            far += max(d) > 40
            count += 1
    return total / (3 * count), far / count


class LookTest(harness.TestCase):
    def test_window_and_captions(self):
        s = self.session(self.game(["Game.exe"]))

        g = s.geometry()
        self.assertEqual((g.width, g.height), WINDOW_SIZE)
        self.assertIn('"OXR Filemanager"', s.prop("_NET_WM_NAME"))
        self.assertIn('"OXR Filemanager"', s.prop("WM_NAME"))
        # No frame: openbox draws nothing around it.
        self.assertIn("= 0, 0, 0, 0", s.prop("_NET_FRAME_EXTENTS"))
        icon = s.prop("_NET_WM_ICON")
        self.assertIn("Icon (32 x 32)", icon, icon[:200])

        shot = s.window_shot()
        picture = Image.from_file(os.path.join(harness.Config.source, "window", "resources", "background.jpg"))
        self.assertEqual((picture.width, picture.height), (1280, 1024))

        # The built-in picture, unscaled at the top-left: it matches the
        # picture's own top-left pixels, and clearly not a picture moved by a
        # few pixels.
        mean, far = compare(shot, picture)
        moved_mean, moved_far = compare(shot, picture, offset=(2, 2))
        self.assertLess(mean, 0.5, "mean difference from the picture's top-left")
        self.assertLess(far, 0.002, "share of pixels far from the picture's")
        self.assertGreater(moved_far, 10 * max(far, 0.0001), (far, moved_far, mean, moved_mean))

        # Each caption in its colour, in its place: the picture has none of
        # these colours there, so each pixel of them is text.
        for name, box in TEXT_BOXES.items():
            with self.subTest(label=name):
                colour = COLOURS[name]
                self.assertEqual(picture.points_of(colour, box), [])
                drawn = shot.points_of(colour, box)
                self.assertGreater(len(drawn), 20, "pixels of %r in %s's box" % (colour, name))

        # The cleanup caption wraps into two lines, centred in its box.
        pink = shot.points_of(PINK, CLEANUP_BOX)
        middle = CLEANUP_BOX[1] + CLEANUP_BOX[3] // 2
        upper = [p for p in pink if p[1] < middle]
        lower = [p for p in pink if p[1] >= middle]
        self.assertTrue(upper and lower, "two lines of text")
        for line in (upper, lower):
            left, right = min(x for x, _ in line), max(x for x, _ in line)
            centre = CLEANUP_BOX[0] + CLEANUP_BOX[2] / 2
            self.assertLess(abs((left + right) / 2 - centre), 8, (left, right))


if __name__ == "__main__":
    harness.main()
