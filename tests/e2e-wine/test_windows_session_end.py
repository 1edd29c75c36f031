"""The end of the session, and another program's request to close the window,
end the Windows program as EXIT does, also while a run-time error report is
up: the box's own message loop no longer holds them until it is dismissed.
The window manager's close request is not driven here while the box is up:
Wine itself drops it for a window that a modal box has disabled."""

import os
import subprocess

import harness
import wine_harness
from harness import label_point


def wine_tool(s, *command, check=True):
    subprocess.run(list(command), env=dict(s.launcher_env, DISPLAY=s.display), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=60, check=check)


def to_window(what):
    """Sends the launcher's window alone WM_CLOSE ("close") or the end of the
    session ("end-session")."""
    return lambda s: wine_tool(s, "wine", wine_harness.Wine.closer, harness.WINDOW_TITLE, what)


ENDINGS = {
    "WM_CLOSE": to_window("close"),
    "WM_ENDSESSION": to_window("end-session"),
    # Wine's own tools: WM_CLOSE to every window of the program, the box's too;
    # the end of the session for every program.
    "taskkill": lambda s: wine_tool(s, "wine", "taskkill", "/im", wine_harness.OWN_NAME),
    # Its status tells whether every program of the prefix took the end, which
    # is not the launcher's alone: one that ends as the messages go round (as
    # the launcher does) can make it fail. The launcher's end is checked after.
    "wineboot --end-session": lambda s: wine_tool(s, "wineboot", "--end-session", check=False),
}


class WindowsSessionEndTest(wine_harness.TestCase):
    def setUp(self):
        if wine_harness.Wine.closer is None:
            self.skipTest("needs --closer")

    def end_and_check(self, s, ending):
        ENDINGS[ending](s)
        self.assertEqual(s.wait_for_exit("the launcher to end on " + ending), 0)
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE, visible=False), [])
        self.assertEqual(s.reports(), [])

    def test_the_session_and_other_programs_end_it_as_exit_does(self):
        for ending in ("WM_CLOSE", "WM_ENDSESSION"):
            with self.subTest(ending=ending):
                game = self.game(["Game.exe"])
                s = self.session(game)
                self.end_and_check(s, ending)
                s.close()

    def test_they_end_it_while_a_report_is_up(self):
        for ending in ENDINGS:
            with self.subTest(ending=ending):
                game = self.game(["Game.exe", "Gone.exe"])
                game.add_file("Savedata/Default1.msn")
                s = self.session(game)
                os.remove(game.file("Gone.exe"))
                s.click(label_point(1))
                s.wait_for_report()
                self.end_and_check(s, ending)
                s.close()
                self.assertTrue(os.path.exists(game.file("Savedata/Default1.msn")))
                self.assertEqual(game.records_list(), [])


if __name__ == "__main__":
    harness.main()
