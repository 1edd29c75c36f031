"""Turns a binary PPM (as djpeg writes it) into a packed device-independent
bitmap, as the Windows program draws it straight from its resources: a
BITMAPINFOHEADER of a top-down 32-bit picture, then its rows, blue first,
each pixel's fourth byte unused (zero). The screen's own format: GDI copies
it rather than converting every pixel at each paint.

  PixmapToDib.py INPUT.ppm OUTPUT.dib
"""

import struct
import sys


def read_pixmap(data):
    fields, at = [], 2
    if data[:2] != b"P6":
        raise SystemExit("not a binary PPM")
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while data[at:at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height, maximum = fields
    if maximum != 255:
        raise SystemExit("not 8 bits a colour")
    return width, height, data[at + 1:at + 1 + width * height * 3]


def main():
    width, height, rgb = read_pixmap(open(sys.argv[1], "rb").read())
    rows = bytearray(width * height * 4)
    rows[0::4], rows[1::4], rows[2::4] = rgb[2::3], rgb[1::3], rgb[0::3]
    header = struct.pack("<IiiHHIIiiII", 40, width, -height, 1, 32, 0, len(rows), 0, 0, 0, 0)
    with open(sys.argv[2], "wb") as out:
        out.write(header + bytes(rows))


if __name__ == "__main__":
    main()
