"""The Windows program file holds the built-in picture's part that the window
shows at 96 dpi in the form the program draws straight from the file: a
top-down 32-bit bitmap, the screen's format, with every row there. Another
form is not wrong to look at, since the program then decodes the picture
itself, but it costs every start that decoding or a conversion at each paint.

  shown_part_resource_test.py PROGRAM.exe

Reads the resource straight from the file, as the program finds it.
"""

import struct
import sys
import unittest

from pe_file import PeFile

RT_RCDATA = 10
SHOWN_PART = 2  # window/resources/launcher.rc
WINDOW = (790, 583)  # the client area at 96 dpi, window/form1_definition.h


class ShownPartResource(unittest.TestCase):
    program = None

    def test_a_top_down_32_bit_bitmap_of_the_window_with_all_its_rows(self):
        with open(self.program, "rb") as f:
            part = PeFile(f.read()).resource(RT_RCDATA, SHOWN_PART)
        self.assertIsNotNone(part, "no shown part among the resources")
        size, width, height, planes, bits, compression = struct.unpack_from("<IiiHHI", part)
        self.assertEqual((size, planes, bits, compression), (40, 1, 32, 0))
        self.assertLess(height, 0, "rows bottom-up")
        self.assertGreaterEqual(width, WINDOW[0])
        self.assertGreaterEqual(-height, WINDOW[1])
        pixels = width * -height
        self.assertGreaterEqual(len(part) - size, pixels * 4)
        # Each pixel's fourth byte unused: zero, as a 24-bit picture converted would have it.
        self.assertEqual(part[size + 3:size + pixels * 4:4], bytes(pixels))


if __name__ == "__main__":
    ShownPartResource.program = sys.argv[1]
    unittest.main(argv=sys.argv[:1], verbosity=2)
