"""Text with each common font set: the captions of fixed boxes whole with any of
them, and unchanged where the face the window was laid out for is installed.
When the font configuration names no font: the fonts in the desktop's usual
folders are used; with no font anywhere, a message box says why before the
launcher ends."""

import os

import harness
from harness import CAPTION_BOX, CLEANUP_BOX, PINK, YELLOW, label_point

EMPTY_CONFIGURATION = '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n'

FONTS = "/usr/share/fonts/truetype"
# Debian's packages of each set; DejaVu as its core package has it.
DEJAVU_CORE = ["dejavu/DejaVuSans.ttf", "dejavu/DejaVuSans-Bold.ttf", "dejavu/DejaVuSansMono.ttf",
               "dejavu/DejaVuSansMono-Bold.ttf", "dejavu/DejaVuSerif.ttf", "dejavu/DejaVuSerif-Bold.ttf"]


def font_set_configuration(root, name, files=(), folders=()):
    """A configuration of the system's rules with only these fonts."""
    folder = os.path.join(root, name)
    os.mkdir(folder)
    for file in files:
        os.symlink(os.path.join(FONTS, file), os.path.join(folder, os.path.basename(file)))
    dirs = "".join("<dir>%s</dir>" % d for d in [folder] + [os.path.join(FONTS, f) for f in folders])
    configuration = os.path.join(root, name + ".conf")
    with open(configuration, "w") as out:
        out.write('<?xml version="1.0"?>\n<fontconfig>%s<cachedir>%s</cachedir>'
                  '<include ignore_missing="yes">/etc/fonts/conf.d</include></fontconfig>\n'
                  % (dirs, os.path.join(root, "font-cache")))
    return configuration


def extent(points):
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if points else (0, 0)


class FontTest(harness.TestCase):
    def session_with_empty_configuration(self, game, screen=harness.SCREEN, **environment):
        configuration = os.path.join(game.root, "fonts.conf")
        with open(configuration, "w") as out:
            out.write(EMPTY_CONFIGURATION)
        s = self.session(game, start=False, screen=screen)
        s.launcher_env = dict(s.launcher_env, FONTCONFIG_FILE=configuration, **environment)
        return s

    def test_each_common_font_set_shows_the_whole_captions(self):
        game = self.game(["Game.exe"])
        usual = self.session(game)
        usual_shot = usual.window_shot()
        usual.close()
        cases = [
            # name, files, folders, whether the face the window was laid out for is among them
            ("DejaVu only", DEJAVU_CORE, [], False),
            ("Noto only", [], ["noto"], False),
            ("Liberation only", [], ["liberation2"], True),
            ("all of them", [], ["dejavu", "noto", "liberation2"], True),
        ]
        for name, files, folders, layout_face in cases:
            with self.subTest(name):
                s = self.session(game, start=False)
                s.launcher_env = dict(s.launcher_env,
                                      FONTCONFIG_FILE=font_set_configuration(game.root, name, files, folders))
                s.start()
                shot = s.window_shot()
                # The heading on its one line, out to its end: cut after
                # "Current launch" it would reach two thirds of the way.
                width, height = extent(shot.points_of(YELLOW, CAPTION_BOX))
                self.assertGreater(width, CAPTION_BOX[2] * 0.8, "the whole heading")
                self.assertGreater(height, 8)
                # The cleanup's two lines, both within the box.
                self.assertGreater(extent(shot.points_of(PINK, CLEANUP_BOX))[1], 24, "two lines of the cleanup")
                if layout_face:
                    for box in (CAPTION_BOX, CLEANUP_BOX):
                        self.assertEqual(shot.crop(*box).data, usual_shot.crop(*box).data, "as it always was")
                s.close()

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
