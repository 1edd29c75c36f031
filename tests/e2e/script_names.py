"""Program names in the scripts players write them in, shared by the Linux and
the Windows end-to-end tests, what is known of how each is drawn, and where
a label's text is looked for in a screenshot."""

import subprocess

from harness import label_place

# (what it is, the program's file name). Every name but the last two is of one
# script, so one face draws it all.
NAMES = [
    ("Arabic", "لعبة.exe"),
    ("Hebrew", "משחק.exe"),
    ("Japanese", "日本語ゲーム.exe"),
    ("Chinese", "游戏设置.exe"),
    ("Korean", "한국어.exe"),
    ("Devanagari", "हिन्दी खेल.exe"),
    ("Thai", "เกมไทย.exe"),
    ("Greek", "Ελληνικά.exe"),
    ("Cyrillic", "Игра.exe"),
    ("decomposed e acute", "Cafe\u0301.exe"),
    ("emoji", "Emoji \U0001F3AE.exe"),
    ("mixed", "Level 2 – المستوى.exe"),
]
MIXED = ("emoji", "mixed")

# The program labels' font: "MS Sans Serif", bold, italic, 9.75 points, in
# fontconfig's words, and its size in pixels at 96 dpi.
LABEL_PATTERN = "MS Sans Serif,Microsoft Sans Serif,Arial:weight=bold:slant=italic"
LABEL_PIXELS = 13

# Joiners and variation selectors, which no face need have.
NO_GLYPH = {0x200C, 0x200D} | set(range(0xFE00, 0xFE10))


def listing_order(file_name):
    """The launcher's order: by bytes, ASCII letters folded."""
    return file_name.encode().lower()


def in_listing_order(kinds=None):
    """The file names (of the given kinds, else all) as the launcher lists
    them, and the kind of each."""
    names = sorted((name for kind, name in NAMES if kinds is None or kind in kinds), key=listing_order)
    return names, {name: kind for kind, name in NAMES}


def label_text(file_name):
    return file_name[:-len(".exe")]


def label_box(k):
    """The box around program label k that holds all it draws."""
    x, y = label_place(k)
    return x - 4, y - 4, 196, 26


def ink(shot, background, box):
    """The points of a box where white text was drawn over the picture: light,
    and lighter than the picture there. Pure white alone would miss the
    edges of small letters."""
    x0, y0, width, height = box
    points = []
    for y in range(y0, y0 + height):
        for x in range(x0, x0 + width):
            drawn, bare = shot.pixel(x, y), background.pixel(x, y)
            if min(drawn) >= 150 and sum(drawn) - sum(bare) >= 150:
                points.append((x, y))
    return points


def _charset(text):
    covered = []
    for part in text.split():
        first, _, last = part.partition("-")
        covered.append((int(first, 16), int(last or first, 16)))
    return covered


def sorted_faces(pattern):
    """The installed faces in fontconfig's order for a pattern: (file, index,
    ranges of characters it has); None without fc-match."""
    try:
        out = subprocess.run(["fc-match", "-s", "-f", "%{file}\t%{index}\t%{charset}\n", pattern],
                             capture_output=True, text=True, timeout=60, check=True).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    faces = []
    for line in out.splitlines():
        file, index, charset = (line.split("\t") + ["", ""])[:3]
        faces.append((file, int(index or 0), _charset(charset)))
    return faces


def has_all(ranges, text):
    return all(ord(c) in NO_GLYPH or any(a <= ord(c) <= b for a, b in ranges) for c in text)


def face_for(faces, text):
    """The first face in fontconfig's order that has all of a text."""
    for file, index, ranges in faces:
        if has_all(ranges, text):
            return file, index
    return None


def shaped_width(face, text, pixels):
    """The text's width as HarfBuzz's shaping tool shapes it in a face, in
    pixels, with FreeType's hinted advances; None without the tool."""
    file, index = face
    try:
        out = subprocess.run(["hb-shape", "--no-glyph-names", "--font-funcs=ft", "--ft-load-flags=0",
                              "--font-ppem=%d" % pixels, "--font-size=%d" % (pixels * 64),
                              "--face-index=%d" % index, file, text],
                             capture_output=True, text=True, timeout=60, check=True).stdout
    except (OSError, subprocess.SubprocessError):
        return None
    total = 0
    for glyph in out.strip().strip("[]").split("|"):
        total += int(glyph.rpartition("+")[2])
    return total / 64
