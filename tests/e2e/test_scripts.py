"""Program names in every script: each label drawn, as wide as HarfBuzz shapes
its name in the face fontconfig's order gives for it, and clickable out to
the end of what is drawn."""

import harness
import script_names
from script_names import LABEL_PATTERN, LABEL_PIXELS, ink, label_box


class ScriptsTest(harness.TestCase):
    def test_each_name_drawn_as_shaped_and_clickable_where_drawn(self):
        faces = script_names.sorted_faces(LABEL_PATTERN)
        if faces is None or script_names.shaped_width((faces[0][0], 0), "a", LABEL_PIXELS) is None:
            self.skipTest("needs fc-match and hb-shape (Debian fontconfig, libharfbuzz-bin)")
        names, what = script_names.in_listing_order()
        # Where no label is drawn, the white that the picture itself has.
        bare = self.session(self.game([]))
        background = bare.window_shot()
        bare.close()
        game = self.game(names)
        s = self.session(game)
        shot = s.window_shot()
        s.step_routine()  # Just launch

        for k, name in enumerate(names):
            with self.subTest(what[name]):
                box = label_box(k)
                drawn = ink(shot, background, box)
                self.assertTrue(drawn, "nothing drawn")
                left, right = min(x for x, _ in drawn), max(x for x, _ in drawn)
                ys = [y for _, y in drawn]
                text = script_names.label_text(name)
                if what[name] not in script_names.MIXED:
                    face = script_names.face_for(faces, text)
                    self.assertIsNotNone(face, "no installed face has it")
                    expected = script_names.shaped_width(face, text, LABEL_PIXELS)
                    # Ink lies within the advances but for the side bearings,
                    # the slant and a made-up bold.
                    self.assertLess(abs((right - left + 1) - expected), 3 + 0.03 * expected,
                                    "%s: ink %d wide, shaped %.1f in %s" % (text, right - left + 1, expected, face[0]))
                # The click area reaches both ends of what is drawn.
                middle = (min(ys) + max(ys)) // 2
                for x in (left + 1, right - 1):
                    before = len(game.records_list())
                    s.click((x, middle))
                    records = game.wait_for_records(before + 1, "a start from %s" % text)
                    self.assertRecordedStart(records[-1], game, name)
        self.assertEqual(s.stderr(), "")


if __name__ == "__main__":
    harness.main()
