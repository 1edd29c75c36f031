"""The program labels: which files get one, in what order, where each stands,
and that a click on each starts its own program."""

import os

import harness
from harness import label_point

# Mixed case, so that a case-sensitive sort would put the capitalised ones
# first; mixed extension case, which the listing ignores; a space and a quote,
# which must reach the program start as they are.
PROGRAMS = [
    "alpha.exe", "Bravo.exe", "charlie.EXE", "Delta.exe", "echo.exe", "Foxtrot.Exe", "golf course.exe",
    "Hotel.exe", "india.exe", "Juliett.exe", "kilo.exe", "Lima.exe", "mike.exe", "November.exe",
    "O'Brien.exe", "Papa.exe", "quebec.exe", "Romeo.exe", "sierra.exe", "Tango.exe", "uniform.exe",
    "Victor.exe", "whiskey.exe", "Xray.exe", "yankee.exe", "Zulu.exe", "zulu2.exe", "Zulu3.exe",
    "z4.exe", "Zz.exe",
]


class GridTest(harness.TestCase):
    """The grid scenario, which the Windows suite runs with its own names."""

    programs = PROGRAMS
    # Runnable copies that may get no label; each would shift the grid or add a
    # label after the last program, and show in the records when clicked. The
    # launcher's own name is one.
    unlisted_programs = ["~OXRProgMan.exe", ".hidden.exe"]

    @staticmethod
    def listing_order(name):
        return name.lower()

    def test_each_label_starts_its_program_from_where_the_grid_puts_it(self):
        game = self.game(self.programs)
        for name in self.unlisted_programs:
            game.add_program(name)
        # Nor may these, which are no program files.
        os.mkdir(game.file("Folder.exe"))
        game.add_file("readme.txt")
        game.add_file("Old.exe.bak")
        game.add_file("Setup.ex")
        s = self.session(game)

        s.step_routine()  # Just launch: the window stays for the next click
        self.assertLabelsStartInOrder(s, game, sorted(self.programs, key=self.listing_order))


class ColumnsTest(harness.TestCase):
    def test_fourth_column_and_labels_past_the_edge(self):
        names = ["%s%02d.exe" % ("Prog" if i % 2 else "prog", i) for i in range(60)]
        game = self.game(names)
        s = self.session(game)
        s.step_routine()
        # The fourth column's first and ninth rows; labels 56 to 59 lie beyond
        # the right edge, and the window stays its size.
        for n, k in enumerate((42, 50)):
            s.click(label_point(k))
            self.assertRecordedStart(game.wait_for_records(n + 1)[-1], game, names[k])
        g = s.geometry()
        self.assertEqual((g.width, g.height), harness.WINDOW_SIZE)


if __name__ == "__main__":
    harness.main()
