"""Names that Windows cannot hold but a Linux file system can, seen by the
Windows program under Wine: a name with a '\\' would, joined to the game
directory, name a file elsewhere. Such a name gets no label and is never
deleted; nothing outside the game directory is started or touched."""

import os

import harness
import wine_harness
from harness import CLEANUP_POINT

PROGRAMS = ["Alpha.exe", "Bravo.exe", "Charlie.exe", "Delta.exe"]
# Each, read as a Windows path from the game directory, reaches a file outside.
CRAFTED_PROGRAMS = ["x\\..\\..\\evil.exe", "..\\evil.exe", "Zulu\\..\\..\\evil.exe"]


class WindowsCraftedNamesTest(wine_harness.TestCase):
    def test_names_with_a_backslash_are_never_listed(self):
        game = self.game(PROGRAMS + CRAFTED_PROGRAMS)
        # Where the crafted names lead: the directory holding the game directory.
        outside = os.path.join(game.root, "evil.exe")
        harness.shutil.copy(harness.Config.recorder, outside)
        victim = game.add_file("victim.msn", b"keep me")
        game.add_file("Savedata/Default\\..\\..\\victim.msn", b"crafted")
        game.add_file("Savedata/Default1.msn")
        s = self.session(game)

        # The crafted names would come last; where they would stand, no label is.
        s.step_routine()  # Just launch
        self.assertLabelsStartInOrder(s, game, PROGRAMS)
        for record in game.records_list():
            self.assertNotEqual(record["module"], wine_harness.windows_path(outside), record)

        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not os.path.exists(game.file("Savedata/Default1.msn")),
                           "the default mission file to go")
        s.wait_until_caught_up()
        with open(victim, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        self.assertTrue(os.path.exists(game.file("Savedata/Default\\..\\..\\victim.msn")))
        self.assertEqual(sorted(os.listdir(game.file("Savedata"))), ["Default\\..\\..\\victim.msn"])
        self.assertEqual(s.reports(), [])


if __name__ == "__main__":
    harness.main()
