"""Text when the font configuration names no font: the fonts in the desktop's
usual folders are used; with no font anywhere, a message box says why before
the launcher ends."""

import os

import harness
from harness import CAPTION_BOX, YELLOW, label_point

EMPTY_CONFIGURATION = '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n'


class FontTest(harness.TestCase):
    def session_with_empty_configuration(self, game, screen=harness.SCREEN, **environment):
        configuration = os.path.join(game.root, "fonts.conf")
        with open(configuration, "w") as out:
            out.write(EMPTY_CONFIGURATION)
        s = self.session(game, start=False, screen=screen)
        s.launcher_env = dict(s.launcher_env, FONTCONFIG_FILE=configuration, **environment)
        return s

    def test_empty_configuration_draws_with_the_fonts_the_system_keeps(self):
        game = self.game(["Game.exe"])
        s = self.session_with_empty_configuration(game).start()

        harness.wait_until(lambda: s.window_shot().points_of(YELLOW, CAPTION_BOX), "the caption drawn")
        s.click(label_point(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")

    def test_no_font_anywhere_is_shown_in_a_box_and_ends_the_launcher(self):
        # The box fits the screen, however long the paths it names.
        for screen in (harness.SCREEN, (640, 480)):
            with self.subTest(screen=screen):
                game = self.game(["Game.exe"])
                nowhere = os.path.join(game.root, "no fonts", "a folder with a rather long name to show where it looked")
                os.makedirs(nowhere)
                s = self.session_with_empty_configuration(game, screen=screen, HOME=nowhere, XDG_DATA_HOME="",
                                                          XDG_DATA_DIRS=nowhere)
                s.start(wait_for_window=False)

                box = s.wait_for_report()
                harness.wait_until(lambda: "no font" in s.stderr(), "the reason on stderr")
                lines = s.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(os.path.join(nowhere, "fonts"), lines[0])
                self.assertIn("fonts-dejavu-core", lines[0])
                self.assertNotIn("names none", lines[0])
                harness.wait_until(lambda: s.geometry(box).map_state == "IsViewable", "the box shown")
                g = s.geometry(box)
                self.assertLessEqual(g.width, screen[0], g)
                self.assertLessEqual(g.height, screen[1], g)
                self.assertTrue(s.running(), "ended before the box was dismissed")
                s.dismiss_report(box)
                self.assertNotEqual(s.wait_for_exit(), 0)
                self.assertEqual(game.records_list(), [])

if __name__ == "__main__":
    harness.main()
