"""Program names in every script, drawn by the Windows program under Wine with
the host's faces: each label drawn, none left blank, about as wide as
HarfBuzz shapes it in the face fontconfig would give it, and clickable out
to the end of what is drawn."""

import os

import drawn_order
import harness
import script_names
import wine_harness
from script_names import LABEL_PATTERN, LABEL_PIXELS, ink, label_box


# Names drawn in one of Wine's own faces, whichever host faces there are
# (the program tries Tahoma right after the label's face, which lacks them):
# the face's file, and whether the text runs right to left.
IN_WINE_FACES = {
    "Arabic": ("tahomabd.ttf", True),
}


class WindowsScriptsTest(wine_harness.TestCase):
    def test_each_name_drawn_and_clickable_where_drawn(self):
        faces = script_names.sorted_faces(LABEL_PATTERN)
        names = sorted((name for _, name in script_names.NAMES), key=script_names.listing_order)
        what = {name: kind for kind, name in script_names.NAMES}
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
                if what[name] in IN_WINE_FACES:
                    self.assertDrawnInOrder(shot, background, k, text, IN_WINE_FACES[what[name]])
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

    def assertDrawnInOrder(self, shot, background, k, text, face):
        """The label's ink, column by column, is more like the text shaped in its
        face than like the same mirrored or drawn a character at a time."""
        file, right_to_left = face
        font = os.path.join(drawn_order.WINE_FONTS, file)
        drawn = drawn_order.label_columns(shot, background, label_box(k))
        shaped = drawn_order.rendered_columns(font, text, LABEL_PIXELS)
        if shaped is None:
            return  # no hb-view to draw it with
        unjoined = drawn_order.unjoined_columns(font, text, LABEL_PIXELS, right_to_left)
        as_shaped = drawn_order.likeness(drawn, shaped)
        as_mirrored = drawn_order.likeness(drawn, shaped[::-1])
        as_unjoined = drawn_order.likeness(drawn, unjoined)
        # Drawn right, the correlation is about 0.7; mirrored or unjoined, the
        # drawing is as unlike the shaped text as those are (about 0.2).
        summary = "%s: like shaped %.2f, mirrored %.2f, unjoined %.2f" % (text, as_shaped, as_mirrored, as_unjoined)
        self.assertGreater(as_shaped, 0.5, summary)
        self.assertGreater(as_shaped, max(as_mirrored, as_unjoined) + 0.25, summary)


if __name__ == "__main__":
    harness.main()
