"""A picture named ProgManBack in the game directory replaces the built-in one."""

import os
import struct
import subprocess
import zlib

import harness
from harness import BARE, Image

COLOUR = (200, 30, 90)
SIZE = (400, 300)

# Inside the picture, near its corners, and outside it, just past its edges.
INSIDE = [(2, 2), (SIZE[0] - 2, 2), (200, 150), (2, SIZE[1] - 2), (SIZE[0] - 2, SIZE[1] - 2)]
OUTSIDE = [(SIZE[0] + 1, 100), (200, SIZE[1] + 1), (SIZE[0] + 2, SIZE[1] + 2), (500, 380), (760, 300)]


def close_to(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


class BackgroundTest(harness.TestCase):
    def built_in(self):
        path = os.path.join(harness.Config.source, "window", "resources", "background.jpg")
        return Image.from_file(path)

    def test_replacement_picture(self):
        # (file name, format, used?); a JPEG's solid colour may come back a step off.
        for name, fmt, used in [
            ("ProgManBack", "png", True),
            ("progmanback", "bmp3", True),
            ("PROGMANBACK", "jpg", True),
            ("ProgManBack.png", "png", False),
        ]:
            with self.subTest(name=name, format=fmt):
                game = self.game()
                made = "xc:rgb(%d,%d,%d)" % COLOUR
                subprocess.run(["convert", "-size", "%dx%d" % SIZE, made, "-quality", "100",
                                "%s:%s" % (fmt, game.file(name))], check=True)
                s = self.session(game)
                shot = s.window_shot()
                tolerance = 3 if fmt == "jpg" else 0
                if used:
                    for point in INSIDE:
                        self.assertTrue(close_to(shot.pixel(*point), COLOUR, tolerance), (point, shot.pixel(*point)))
                    for point in OUTSIDE:
                        self.assertEqual(shot.pixel(*point), BARE, point)
                else:
                    built_in = self.built_in()
                    for point in INSIDE + OUTSIDE:
                        self.assertTrue(close_to(shot.pixel(*point), built_in.pixel(*point), 8),
                                        (point, shot.pixel(*point), built_in.pixel(*point)))
                s.close()

    def assertReportedAndTheBuiltInShown(self, s):
        """A 481 report at start-up; once it is dismissed, the window shows the
        built-in picture. Returns the launcher's stderr."""
        report = s.wait_for_report()
        text = self.assertReportOnStderr(s, 481)
        s.dismiss_report(report)
        s.wait_for_window()
        shot, built_in = s.window_shot(), self.built_in()
        for point in INSIDE + OUTSIDE:
            self.assertTrue(close_to(shot.pixel(*point), built_in.pixel(*point), 8),
                            (point, shot.pixel(*point), built_in.pixel(*point)))
        return text

    def test_a_file_that_is_no_picture_is_reported_and_the_built_in_stays(self):
        game = self.game(["Game.exe"])
        game.add_file("ProgManBack", b"this is no picture\n")
        s = self.session(game, start=False).start(wait_for_window=False)
        self.assertIn("Invalid picture", self.assertReportedAndTheBuiltInShown(s))
        s.click(harness.label_point(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")

    def test_a_picture_too_large_to_hold_is_reported_and_the_built_in_stays(self):
        ihdr = b"IHDR" + struct.pack(">IIBBBBB", 40000, 40000, 8, 6, 0, 0, 0)
        huge_png = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + ihdr + struct.pack(">I", zlib.crc32(ihdr))
        ihdr16 = b"IHDR" + struct.pack(">IIBBBBB", 2800, 2800, 16, 6, 0, 0, 0)
        deep_png = b"\x89PNG\r\n\x1a\n" + struct.pack(">I", 13) + ihdr16 + struct.pack(">I", zlib.crc32(ihdr16))

        def segment(marker, data):
            return bytes([0xFF, marker]) + struct.pack(">H", len(data) + 2) + data

        def frame(marker, width, height):
            return segment(marker, struct.pack(">BHHB", 8, height, width, 3) + bytes.fromhex("012200021101031101"))

        scan = segment(0xDA, bytes.fromhex("03010002110311003F00")) + bytes.fromhex("12FF0034FFD056")
        # A stuffed zero (0xFF 0x00), which is no marker, then a comment holding
        # a 1 x 1 frame, then the real frame: 73 bytes that would decode to 783 MB.
        hidden_frame = (b"\xFF\xD8\xFF\x00\x00\x06" + segment(0xFE, frame(0xC0, 1, 1) + b"..")
                        + frame(0xC0, 16384, 16384) + scan + b"\xFF\xD9")
        many_scans = b"\xFF\xD8" + frame(0xC2, 640, 480) + scan * 101 + b"\xFF\xD9"
        # (what, the file's first bytes, its size: sparse beyond them)
        for what, content, size in [("a small png of 40000 x 40000 pixels", huge_png, None),
                                    ("a file of 2 GiB", huge_png, 2 << 30),
                                    ("a png of 2800 x 2800 pixels in 16-bit channels", deep_png, None),
                                    ("a jpeg whose frame hides behind a stuffed zero", hidden_frame, None),
                                    ("a progressive jpeg of 101 scans", many_scans, None)]:
            with self.subTest(what):
                game = self.game(["Game.exe"])
                game.add_file("ProgManBack", content)
                if size:
                    os.truncate(game.file("ProgManBack"), size)
                s = self.session(game, start=False).start(wait_for_window=False)
                self.assertReportedAndTheBuiltInShown(s)
                s.close()


if __name__ == "__main__":
    harness.main()
