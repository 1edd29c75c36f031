"""The program labels of the Windows program: the grid scenario of the Linux
suite (which files get one, in what order, where each stands, and that a click
on each starts exactly its own program file, named apart from a command line
that holds nothing else), with names that cross into UTF-16."""

import harness
import test_grid
import wine_harness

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


class WindowsGridTest(wine_harness.TestCase, test_grid.GridTest):
    programs = PROGRAMS
    # "game.exe1" passes Windows' own "*.exe" through its short name
    # GAME~XXX.EXE; a name that begins with a dot is hidden under Wine; the
    # launcher's own copy is in the directory already.
    unlisted_programs = ["game.exe1", ".hidden.exe"]
    listing_order = staticmethod(runtime_order)

    def test_names_that_differ_in_letter_case_alone_start_each_its_own_file(self):
        # Under Wine, on a file system where letter case tells files apart.
        game = self.game(["x.EXE", "x.exe"])
        s = self.session(game)
        s.step_routine()  # Just launch
        for k in range(2):
            s.click(harness.label_point(k))
            game.wait_for_records(k + 1, "a start from label %d" % k)
        modules = sorted(record["module"] for record in game.records_list())
        self.assertEqual(modules, sorted(wine_harness.windows_path(game.file(name)) for name in ("x.EXE", "x.exe")))

    def test_a_file_named_as_another_files_short_name_starts_itself(self):
        # LONG~QRU.EXE is the 8.3 name Wine gives "Longer Program Name.exe":
        # opened by that name (as its caption and ".exe" spell it), Windows
        # finds the long-named file, not the one named so.
        long_name, short_name = "Longer Program Name.exe", "LONG~QRU.EXE"
        game = self.game([long_name, short_name])
        s = self.session(game)
        s.step_routine()  # Just launch
        order = sorted([long_name, short_name], key=runtime_order)
        for k, name in enumerate(order):
            s.click(harness.label_point(k))
            records = game.wait_for_records(k + 1, "a start from label %d (%s)" % (k, name))
            self.assertRecordedStart(records[-1], game, name)

if __name__ == "__main__":
    harness.main()
