#!/usr/bin/env python3
"""Writes the launcher's icon: a rocket lifting off from a dark starry tile.

The file holds exactly one image, 32x32 pixels, 4 bits per pixel in the
standard 16-colour palette, fully opaque (the AND mask is all zeros).
The bytes are written directly (ICONDIR, ICONDIRENTRY, BITMAPINFOHEADER,
palette, XOR bitmap bottom-up, AND mask), so the output is deterministic.

Usage: make-icon.py OUTPUT.ico
"""

import math
import struct
import sys

SIZE = 32

# The standard 16-colour palette, in its usual order, as (R, G, B).
PALETTE = [
    (0, 0, 0),        # 0 black
    (128, 0, 0),      # 1 maroon
    (0, 128, 0),      # 2 green
    (128, 128, 0),    # 3 olive
    (0, 0, 128),      # 4 navy
    (128, 0, 128),    # 5 purple
    (0, 128, 128),    # 6 teal
    (192, 192, 192),  # 7 silver
    (128, 128, 128),  # 8 gray
    (255, 0, 0),      # 9 red
    (0, 255, 0),      # 10 lime
    (255, 255, 0),    # 11 yellow
    (0, 0, 255),      # 12 blue
    (255, 0, 255),    # 13 fuchsia
    (0, 255, 255),    # 14 aqua
    (255, 255, 255),  # 15 white
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)

CX = 16.0  # the rocket's axis, between pixel columns 15 and 16


def body_half_width(y):
    """Half the width of the rocket's hull at the centre of pixel row y, or 0 outside it."""
    if y < 3.0 or y > 22.0:
        return 0.0
    if y < 12.0:  # the nose: a rounded point
        t = (y - 3.0) / 9.0
        return 0.6 + 3.9 * math.sqrt(t)
    return 4.5 - 0.5 * (y - 12.0) / 10.0


def draw():
    img = [[NAVY] * SIZE for _ in range(SIZE)]

    # Tile: a black frame with rounded corners around a navy field.
    for y in range(SIZE):
        for x in range(SIZE):
            dx = max(0, max(2 - x, x - (SIZE - 3)))
            dy = max(0, max(2 - y, y - (SIZE - 3)))
            if x in (0, SIZE - 1) or y in (0, SIZE - 1) or dx * dx + dy * dy >= 4:
                img[y][x] = BLACK

    # A few stars.
    for x, y, c in [(5, 5, WHITE), (26, 4, SILVER), (24, 11, WHITE), (6, 13, SILVER),
                    (4, 22, WHITE), (27, 19, SILVER), (9, 8, GRAY), (22, 25, GRAY),
                    (27, 27, WHITE), (8, 27, SILVER)]:
        img[y][x] = c

    # Flame below the nozzle: yellow core inside red.
    for y in range(24, 31):
        t = (y - 24) / 6.0
        outer = 3.2 * (1.0 - t) + 0.4
        inner = 1.9 * (1.0 - t) + 0.1
        for x in range(SIZE):
            d = abs(x + 0.5 - CX)
            if d < inner and y < 29:
                img[y][x] = YELLOW
            elif d < outer:
                img[y][x] = RED

    # Nozzle.
    for y in (22, 23):
        for x in range(SIZE):
            if abs(x + 0.5 - CX) < 2.5:
                img[y][x] = GRAY

    # Fins: swept back, red with a maroon shade on the right.
    for y in range(15, 25):
        for x in range(SIZE):
            d = abs(x + 0.5 - CX)
            hw = body_half_width(y + 0.5)
            reach = 4.4 + (y - 14) * 0.45
            if y >= 23:
                reach = 8.0 if y == 23 else 8.0
            if d >= max(hw, 3.5) - 0.01 and d < reach and y <= 24:
                if y == 24 and d < 5.5:
                    continue
                img[y][x] = RED if x < CX else MAROON

    # Hull: white lit side, silver shaded side, gray edge; red nose cone.
    for y in range(SIZE):
        hw = body_half_width(y + 0.5)
        for x in range(SIZE):
            dx = x + 0.5 - CX
            if abs(dx) >= hw:
                continue
            edge = abs(dx) > hw - 1.0
            if y < 8:
                img[y][x] = MAROON if (edge or dx > 1.0) else RED
            elif y == 8:
                img[y][x] = MAROON
            else:
                if edge:
                    img[y][x] = GRAY
                elif dx < 0.5:
                    img[y][x] = WHITE
                else:
                    img[y][x] = SILVER
    # A red stripe round the hull near its base.
    for x in range(SIZE):
        if abs(x + 0.5 - CX) < body_half_width(19.5) and img[19][x] != GRAY:
            img[19][x] = RED if x < CX else MAROON

    # Porthole: aqua glass in a teal ring, with a white glint.
    for y in range(SIZE):
        for x in range(SIZE):
            r = math.hypot(x + 0.5 - CX, y + 0.5 - 13.5)
            if r < 1.6:
                img[y][x] = AQUA
            elif r < 2.6:
                img[y][x] = TEAL
    img[12][15] = WHITE
    return img


def ico_bytes(img):
    width = height = SIZE
    xor_row = (width * 4 + 31) // 32 * 4   # 4 bits per pixel, rows padded to 32 bits
    and_row = (width + 31) // 32 * 4       # 1 bit per pixel, rows padded to 32 bits
    xor = bytearray()
    for y in range(height - 1, -1, -1):   # bottom-up
        row = bytearray()
        for x in range(0, width, 2):
            row.append((img[y][x] << 4) | img[y][x + 1])
        row.extend(b"\0" * (xor_row - len(row)))
        xor += row
    mask = bytes(and_row * height)          # all zeros: every pixel opaque
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + mask
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width, height, 16, 0, 1, 4, len(image), 6 + 16)
    return icondir + entry + image


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icon.py OUTPUT.ico")
    with open(sys.argv[1], "wb") as f:
        f.write(ico_bytes(draw()))


if __name__ == "__main__":
    main()
