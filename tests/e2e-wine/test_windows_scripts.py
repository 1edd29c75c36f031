"""Program names in every script, drawn by the Windows program under Wine with
the host's faces: each label drawn, none left blank, about as wide as
HarfBuzz shapes it in the face fontconfig would give it, and clickable out
to the end of what is drawn."""

import harness
import script_names
import wine_harness
from script_names import LABEL_PATTERN, LABEL_PIXELS, ink, label_box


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


if __name__ == "__main__":
    harness.main()
