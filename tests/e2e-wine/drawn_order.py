"""How far a label's drawing matches a text as HarfBuzz lays it out in a
known face, told by the ink of each column: the same text laid out left to
right, or its characters drawn one by one unjoined, make other columns than
the shaped text does, whichever rasteriser draws it."""

import math
import os
import subprocess
import tempfile

import harness

# Wine's own faces, which come before any host face in the program's order
# of fallback faces for the scripts they cover.
WINE_FONTS = "/usr/share/wine/fonts"

# Wine slants a face with no italic of its own by about 0.2, and rounds its
# size otherwise than FreeType's own drawing does: each text is drawn at
# these slants and sizes about the label's, and the likest taken.
SLANTS = (0.1, 0.2, 0.3)
SIZE_STEPS = (-1, 0, 1)


def label_columns(shot, background, box):
    """How much lighter than the picture each column of a box was drawn,
    from the first column with ink to the last."""
    x0, y0, width, height = box
    columns = []
    for x in range(x0, x0 + width):
        total = 0
        for y in range(y0, y0 + height):
            drawn, bare = shot.pixel(x, y), background.pixel(x, y)
            if min(drawn) >= 150:
                total += max(0, sum(drawn) - sum(bare)) / 3
        columns.append(total)
    return _trimmed(columns)


def rendered_columns(font_file, text, pixels, slant, direction=None):
    """The ink of each column of a text as hb-view lays it out and draws it in
    a face; None without the tools."""
    with tempfile.TemporaryDirectory() as where:
        picture = os.path.join(where, "text.png")
        command = ["hb-view", "--font-size=%d" % pixels, "--font-slant=%g" % slant, "--margin=2",
                   "--background=000000", "--foreground=FFFFFF", "-O", "png", "-o", picture]
        if direction:
            command.append("--direction=%s" % direction)
        try:
            subprocess.run(command + [font_file, text], capture_output=True, timeout=60, check=True)
            ppm = subprocess.run(["convert", picture, "-depth", "8", "ppm:-"], capture_output=True,
                                 timeout=60, check=True).stdout
        except (OSError, subprocess.SubprocessError):
            return None
    image = harness.Image.from_ppm(ppm)
    columns = [sum(sum(image.pixel(x, y)) / 3 for y in range(image.height)) for x in range(image.width)]
    return _trimmed(columns)


def unjoined_columns(font_file, text, pixels, slant, right_to_left):
    """The text's characters each drawn alone, as a face per character would
    draw them, set side by side in the text's direction."""
    columns = []
    for character in (reversed(text) if right_to_left else text):
        drawn = rendered_columns(font_file, character, pixels, slant)
        if drawn is None:
            return None
        columns += drawn + [0]
    return _trimmed(columns)


def best_likeness(drawn, render, pixels):
    """The likeness of the drawn columns to the likest of a text's renderings,
    render(pixels, slant), at the slants and sizes about the label's; None
    where a rendering fails."""
    best = 0.0
    for slant in SLANTS:
        for step in SIZE_STEPS:
            columns = render(pixels + step, slant)
            if columns is None:
                return None
            best = max(best, likeness(drawn, columns))
    return best


def likeness(drawn, expected):
    """How alike two column profiles are, their correlation: the expected one
    stretched to the drawn one's width, at the best shift of a pixel or two."""
    if not drawn or not expected:
        return 0.0
    stretched = _resampled(expected, len(drawn))
    best = 0.0
    for shift in range(-2, 3):
        moved = [stretched[x - shift] if 0 <= x - shift < len(stretched) else 0 for x in range(len(drawn))]
        best = max(best, _correlation(drawn, moved))
    return best


def _trimmed(columns):
    inked = [x for x, value in enumerate(columns) if value > 0]
    return columns[inked[0]:inked[-1] + 1] if inked else []


def _resampled(columns, width):
    if len(columns) == 1 or width == 1:
        return [columns[0]] * width
    out = []
    for x in range(width):
        at = x * (len(columns) - 1) / (width - 1)
        below = int(at)
        above = min(below + 1, len(columns) - 1)
        out.append(columns[below] + (columns[above] - columns[below]) * (at - below))
    return out


def _correlation(a, b):
    mean_a, mean_b = sum(a) / len(a), sum(b) / len(b)
    a = [x - mean_a for x in a]
    b = [y - mean_b for y in b]
    dot = sum(x * y for x, y in zip(a, b))
    norm = math.sqrt(sum(x * x for x in a)) * math.sqrt(sum(y * y for y in b))
    return dot / norm if norm else 0.0
