"""The cleanup label: deletes the default mission files in Savedata and nothing
else."""

import os

import harness
from harness import CLEANUP_POINT

# (path in the game directory, deleted by the cleanup?)
FILES = [
    ("Savedata/Default.msn", True),
    ("Savedata/default.MSN", True),
    ("Savedata/DEFAULT1.msn", True),
    ("Savedata/Default_old.msn", True),
    ("Savedata/Default.copy.msn", True),
    ("Savedata/Mission.msn", False),
    ("Savedata/MyDefault.msn", False),
    ("Savedata/Default.txt", False),
    ("Savedata/Default.msn.bak", False),
    ("Savedata/Default", False),
    ("Savedata/.Default.msn", False),
    ("Savedata/Sub/Default.msn", False),
    ("Default.msn", False),
]


class CleanupTest(harness.TestCase):
    def test_deletes_default_missions_only(self):
        game = self.game(["Game.exe"])
        for path, _ in FILES:
            game.add_file(path)
        # A directory by a matching name is no file to delete, and must not
        # stop the deletion of the files beside it.
        os.mkdir(game.file("Savedata/DefaultFolder.msn"))
        s = self.session(game)

        s.click(CLEANUP_POINT)
        doomed = [path for path, deleted in FILES if deleted]
        harness.wait_until(lambda: not any(os.path.exists(game.file(p)) for p in doomed),
                           "the default mission files to go")
        s.wait_until_caught_up()
        for path, deleted in FILES:
            self.assertEqual(os.path.exists(game.file(path)), not deleted, path)
        self.assertTrue(os.path.isdir(game.file("Savedata/DefaultFolder.msn")))
        self.assertEqual(s.reports(), [])

        # With nothing left to delete a click does nothing, and one made after a
        # new default mission appeared deletes that one too.
        s.click(CLEANUP_POINT)
        s.wait_until_caught_up()
        self.assertEqual(s.reports(), [])
        game.add_file("Savedata/Default2.msn")
        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not os.path.exists(game.file("Savedata/Default2.msn")),
                           "the new default mission file to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Mission.msn")))
        self.assertEqual(s.wm_state(), "Normal")
        self.assertTrue(s.running())


if __name__ == "__main__":
    harness.main()
