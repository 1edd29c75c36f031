"""The program labels of the Windows program: which files get one, in what
order, where each stands, and that a click on each starts exactly its own
program file, named apart from a command line that holds nothing else."""

import os

import harness
import wine_harness
from harness import label_point, settle

# Two columns' worth, in mixed letter case; names beyond ASCII, one outside
# the 16-bit range, cross the UTF-8 and UTF-16 boundary both ways (listed,
# drawn, started).
PROGRAMS = [
    "alpha.exe", "Bravo.exe", "charlie.EXE", "Délta.exe", "echo.exe", "Foxtrot.Exe", "golf.exe",
    "Hotel.exe", "india.exe", "Juliett.exe", "kilo.exe", "Lima.exe", "mike.exe", "November.exe",
    "oscar.exe", "Papa.exe", "two words.exe", "ゲーム.exe", "\U0001F680 Rocket.exe",
]


def runtime_order(name):
    """The launcher's order: letter case ignored for A to Z only, then bytes."""
    raw = name.encode()
    return bytes(b + 32 if 65 <= b <= 90 else b for b in raw), raw


class WindowsGridTest(wine_harness.TestCase):
    def test_each_label_starts_its_program_from_where_the_grid_puts_it(self):
        game = self.game(PROGRAMS)
        # None of these may get a label. "game.exe1" passes Windows' own "*.exe"
        # through its short name GAME~XXX.EXE; a name that begins with a dot is
        # hidden under Wine; the launcher's own copy is in the directory too.
        game.add_program("game.exe1")
        game.add_program(".hidden.exe")
        os.mkdir(game.file("Folder.exe"))
        game.add_file("readme.txt")
        game.add_file("Old.exe.bak")
        game.add_file("Setup.ex")
        s = self.session(game)

        s.step_routine()  # Just launch: the window stays for the next click
        expected = sorted(PROGRAMS, key=runtime_order)
        for k, file_name in enumerate(expected):
            s.click(label_point(k))
            records = game.wait_for_records(k + 1, "a start from label %d (%s)" % (k, file_name))
            self.assertEqual(len(records), k + 1, "label %d started more than one program" % k)
            self.assertRecordedStart(records[-1], game, file_name)
        self.assertEqual(s.wm_state(), "Normal")

        # Where the next labels would stand there is only background. Only a
        # left click on a label starts: not a right or middle click, nor a left
        # press released elsewhere.
        s.click(label_point(len(expected)))
        s.click(label_point(len(expected) + 1))
        s.click(label_point(0), button=3)
        s.click(label_point(1), button=2)
        position = s.geometry().position
        s.press(label_point(2))
        s.pointer_to(s.to_screen(harness.BACKGROUND_POINTS[0]))
        s.release()
        settle(0.3)
        self.assertEqual(s.geometry().position, position, "a press on a label moved the window")
        s.click(label_point(3))
        game.wait_for_records(len(expected) + 1)
        settle()
        records = game.records_list()
        self.assertEqual(len(records), len(expected) + 1)
        self.assertRecordedStart(records[-1], game, expected[3])


if __name__ == "__main__":
    harness.main()
