"""The cleanup on Windows meets a read-only default mission file, which it
reports and stops at, working again once the file may go; or symbolic links of
the Unix file system, which it keeps and reports while the other files go,
deleting nothing a link leads to."""

import os

import harness
import wine_harness
from harness import CLEANUP_POINT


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
        s.wait_until_caught_up()
        self.assertTrue(s.running())
        self.assertEqual(s.wm_state(), "Normal")

        os.chmod(game.file("Savedata/Default1.msn"), 0o644)
        s.click(CLEANUP_POINT)
        harness.wait_until(lambda: not any(os.path.exists(game.file("Savedata/Default%d.msn" % i)) for i in (1, 2)),
                           "the remaining default mission files to go")
        self.assertTrue(os.path.exists(game.file("Savedata/Keep.msn")))
        self.assertEqual(s.reports(), [])

    def test_links_are_kept_and_reported_and_the_other_files_go(self):
        game = self.game(["Game.exe"])
        outside = os.path.join(game.root, "precious.txt")
        with open(outside, "wb") as f:
            f.write(b"keep me")
        for name in ("Default1.msn", "Default3.msn", "Default5.msn"):
            game.add_file("Savedata/" + name)
        game.add_file("Savedata/Keep.msn", b"mine")
        # Wine opens a Unix link at its target, and cannot delete the link alone.
        os.symlink(outside, game.file("Savedata/Default2.msn"))
        # A link within Savedata is a link too: the file it leads to stays.
        os.symlink("Keep.msn", game.file("Savedata/Default4.msn"))
        s = self.session(game)

        s.click(CLEANUP_POINT)
        report = s.wait_for_report()
        text = self.assertReportOnStderr(s, 75, "Path/File access error")
        # Both links in the one report, a line each, in list order.
        detail = text.split("Path/File access error\n\n", 1)[1]
        lines = detail.splitlines()
        self.assertGreaterEqual(len(lines), 2, "both links in the report: %r" % detail)
        first, second = lines[:2]
        self.assertIn("Default2.msn is a link to ", first)
        self.assertIn("precious.txt", first)
        self.assertIn("Default4.msn is a link to ", second)
        self.assertIn("Keep.msn", second)
        for name in ("Default1.msn", "Default3.msn", "Default5.msn"):
            self.assertFalse(os.path.exists(game.file("Savedata/" + name)), name)
        for name in ("Default2.msn", "Default4.msn"):
            self.assertTrue(os.path.islink(game.file("Savedata/" + name)), name)
        with open(outside, "rb") as f:
            self.assertEqual(f.read(), b"keep me")
        with open(game.file("Savedata/Keep.msn"), "rb") as f:
            self.assertEqual(f.read(), b"mine")
        s.dismiss_report(report)
        s.wait_until_caught_up()
        self.assertTrue(s.running())


if __name__ == "__main__":
    harness.main()
