"""Program names in every script, drawn by the Windows program under Wine with
the host's faces: each label drawn, none left blank, about as wide as
HarfBuzz shapes it in the face fontconfig would give it, and clickable out
to the end of what is drawn; and, where the face a name is drawn in is known,
its letters in their order and joined as HarfBuzz shapes them there."""

import os
import shutil
import tempfile

import drawn_order
import harness
import script_names
import wine_harness
from script_names import LABEL_PATTERN, LABEL_PIXELS, ink, label_box


# Names whose face is known, drawn each in the one face that fontconfig
# offers Wine for its script, or in one of Wine's own, which the program tries
# right after the label's face whatever the host has: the face's file, whether
# the text runs right to left (else, drawn left to right, it is drawn
# otherwise), and whether it is shaped (else, drawn a character at a time,
# it is drawn otherwise).
IN_KNOWN_FACES = {
    "Arabic": (os.path.join(drawn_order.WINE_FONTS, "tahomabd.ttf"), True, True),
    "Hebrew": ("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", True, False),
    "Devanagari": ("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf", False, True),
}


class WindowsScriptsTest(wine_harness.TestCase):
    def test_each_name_drawn_and_clickable_where_drawn(self):
        faces = script_names.sorted_faces(LABEL_PATTERN)
        names, what = script_names.in_listing_order()
        bare = self.session(self.game([]))
        background = bare.window_shot()
        bare.close()
        game = self.game(names)
        s = self.session(game)
        shot = s.window_shot()
        s.step_routine()  # Just launch

        for k, name in enumerate(names):
            with self.subTest(what[name]):
                drawn = ink(shot, background, label_box(k))
                self.assertTrue(drawn, "nothing drawn")
                left, right = min(x for x, _ in drawn), max(x for x, _ in drawn)
                ys = [y for _, y in drawn]
                middle = (min(ys) + max(ys)) // 2
                text = script_names.label_text(name)
                if what[name] not in script_names.MIXED and faces:
                    face = script_names.face_for(faces, text)
                    expected = script_names.shaped_width(face, text, LABEL_PIXELS)
                    # Wine's faces for a script may be others than fontconfig's
                    # first, and its made-up bold is wider: a box for each
                    # character, or letters left unjoined, would be wider
                    # still or narrower.
                    self.assertLess(abs((right - left + 1) - expected), 3 + 0.12 * expected,
                                    "%s: ink %d wide, shaped %.1f in %s" % (text, right - left + 1, expected, face[0]))
                for x in (left + 1, right - 1):
                    before = len(game.records_list())
                    s.click((x, middle))
                    records = game.wait_for_records(before + 1, "a start from %s" % name)
                    self.assertRecordedStart(records[-1], game, name)
        self.assertEqual(s.reports(), [])

    def test_order_and_joining_as_shaped_in_the_known_face(self):
        cases = {kind: face for kind, face in IN_KNOWN_FACES.items() if os.path.exists(face[0])}
        names, what = script_names.in_listing_order(cases)
        fonts = tempfile.mkdtemp(prefix="launcher-faces-")
        self.addCleanup(shutil.rmtree, fonts, ignore_errors=True)
        for file, _, _ in cases.values():
            if not file.startswith(drawn_order.WINE_FONTS):
                os.symlink(file, os.path.join(fonts, os.path.basename(file)))
        config = os.path.join(fonts, "fonts.conf")
        with open(config, "w") as out:
            out.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">\n'
                      "<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n"
                      % (fonts, os.path.join(fonts, "cache")))
        shots = []
        for programs in ([], names):
            s = self.session(self.game(programs), start=False)
            s.launcher_env["FONTCONFIG_FILE"] = config
            s.start()
            shots.append(s.window_shot())
            s.close()
        background, shot = shots
        for k, name in enumerate(names):
            with self.subTest(what[name]):
                self.assertDrawnInOrder(shot, background, k, script_names.label_text(name), cases[what[name]])

    def assertDrawnInOrder(self, shot, background, k, text, face):
        """The label's ink, column by column, is more like the text shaped in its
        face than like the same laid out left to right or drawn a character at
        a time."""
        font, right_to_left, shaped_otherwise = face
        drawn = drawn_order.label_columns(shot, background, label_box(k))
        renderings = {"shaped": lambda pixels, slant: drawn_order.rendered_columns(font, text, pixels, slant)}
        if right_to_left:
            renderings["left to right"] = lambda pixels, slant: drawn_order.rendered_columns(
                font, text, pixels, slant, direction="ltr")
        if shaped_otherwise:
            renderings["unjoined"] = lambda pixels, slant: drawn_order.unjoined_columns(
                font, text, pixels, slant, right_to_left)
        likeness = {kind: drawn_order.best_likeness(drawn, render, LABEL_PIXELS) for kind, render in renderings.items()}
        if None in likeness.values():
            self.skipTest("no hb-view to draw the text with")
        summary = text + ": like " + ", ".join("%s %.2f" % item for item in likeness.items())
        as_shaped = likeness.pop("shaped")
        # Drawn right, the correlation is 0.75 or more; drawn the other way,
        # or a character at a time, the drawing is about as unlike the shaped
        # text as those are, 0.45 or less.
        self.assertGreater(as_shaped, 0.6, summary)
        self.assertGreater(as_shaped, max(likeness.values()) + 0.25, summary)


if __name__ == "__main__":
    harness.main()
