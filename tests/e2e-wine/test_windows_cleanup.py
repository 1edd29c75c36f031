"""The cleanup on Windows meets a read-only default mission file, or a symbolic
link of the Unix file system to a file outside the game directory: it reports
the file and stops there, deletes nothing a link leads to, and works again once
the file may go."""

import os

import harness
import wine_harness
from harness import CLEANUP_POINT, settle


class WindowsReadOnlyCleanupTest(wine_harness.TestCase):
    def test_read_only_file_is_reported_and_stops_the_cleanup(self):
        game = self.game(["Game.exe"])
        for name in ("Default0.msn", "Default1.msn", "Default2.msn", "Keep.msn"):
            game.add_file("Savedata/" + name)
        # No write permission is what Wine shows Windows as the read-only attribute.
        os.chmod(game.file("Savedata/Default1.msn"), 0o444)
        s = self.session(game)

        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        self.assertIn("Default1.msn is read-only", self.assertReportOnStderr(s, 75, "Path/File access error"))
        # The files are taken in list order: the one before went, the one after stays.
        self.assertFalse(os.path.exists(game.file("Savedata/Default0.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default1.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default2.msn")))
        s.dismiss_report(report)
        settle()
        self.assertTrue(s.running())
        self.assertEqual(s.wm_state(), "Normal")

        os.chmod(game.file("Savedata/Default1.msn"), 0o644)
        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not any(os.path.exists(game.file("Savedata/Default%d.msn" % i)) for i in (1, 2)),
                           "the remaining default mission files to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Keep.msn")))
        self.assertEqual(s.reports(), [])

    def test_a_link_is_reported_and_what_it_leads_to_is_never_deleted(self):
        game = self.game(["Game.exe"])
        outside = os.path.join(game.root, "precious.txt")
        with open(outside, "wb") as f:
            f.write(b"keep me")
        for name in ("Default1.msn", "Default3.msn", "Default5.msn"):
            game.add_file("Savedata/" + name)
        # Wine opens a Unix link at its target, and cannot delete the link alone.
        os.symlink(outside, game.file("Savedata/Default2.msn"))
        os.symlink("Default5.msn", game.file("Savedata/Default4.msn"))
        s = self.session(game)

        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        detail = self.assertReportOnStderr(s, 75, "Path/File access error")
        self.assertIn("Default2.msn is a link to ", detail)
        self.assertIn("precious.txt", detail)
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        self.assertTrue(os.path.islink(game.file("Savedata/Default2.msn")))
        self.assertFalse(os.path.exists(game.file("Savedata/Default1.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default3.msn")))
        s.dismiss_report(report)
        settle()

        # A link within Savedata is a link too: the file it leads to stays.
        os.remove(game.file("Savedata/Default2.msn"))
        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        self.assertIn("Default4.msn is a link to ", self.assertReportOnStderr(s, 75, "Path/File access error"))
        self.assertFalse(os.path.exists(game.file("Savedata/Default3.msn")))
        self.assertTrue(os.path.exists(game.file("Savedata/Default5.msn")))
        self.assertTrue(os.path.islink(game.file("Savedata/Default4.msn")))
        s.dismiss_report(report)
        settle()
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"keep me")


if __name__ == "__main__":
    harness.main()
