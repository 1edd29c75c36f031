"""A real screen reader in the launcher's window: Debian's Orca, as a blind
player runs it, on a session bus of the test's own (the test runs itself under
dbus-run-session) with the accessibility bus on it, openbox on Xvfb, and
speech-dispatcher speaking with espeak-ng into ALSA's null device. Orca's,
speech-dispatcher's and ALSA's settings live in a home of the test's own.
What Orca says is read from speech-dispatcher's log, an utterance a line.

Checked: the greeting, with no key pressed, of a launcher started while Orca
runs and of one started before it (accessibility off until Orca comes); each
focus move is spoken; the launch routine is spoken with its heading, its new
name as it cycles; a report as it appears, an alert with its whole text and
its OK button, and the focused name again once Enter closes it; and Orca's own
keys (where am I on the keypad's Enter, its preferences on Insert+Space, flat
review on the keypad) reach Orca and change nothing in the launcher: no
program started, no file deleted, the window where it was, a report still up.
A test of what else Orca should say starts the same way (started()) and checks
with expect(), which waits for utterances in order.

Orca refuses to start beside another Orca of the same user, and ending one
would end every Orca of the machine (never --replace): the tests of both
programs take turns through a lock, and a foreign Orca that does not go makes
the test skip itself, as does a missing Orca."""

import fcntl
import html
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

NEEDED = ("orca", "speech-dispatcher", "espeak-ng", "xkbcomp", "dbus-run-session")

from own_bus import run_on_own_bus

run_on_own_bus("launcher-orca-", NEEDED)

import harness

CLEANUP = 'Delete "Default.msn" files from "Savedata"'
HEADING = "Current launch routine:"
ORCA_START = 60.0  # a cold start of Orca reads its settings and every script
QUEUED = re.compile(r"Queueing message \|(.*?)\| with priority", re.DOTALL)


def other_orcas():
    """The Orcas of this user, by process id, as Orca itself looks for them."""
    done = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"], stdout=subprocess.PIPE, text=True)
    return [int(pid) for pid in done.stdout.split()]


class OrcaUnavailable(Exception):
    pass


class SpeakingOrca:
    """Orca with speech, started on a session's display, in a home of its own.
    spoken() gives what it said so far, an utterance a line."""

    def __init__(self, test, session):
        self.home = tempfile.mkdtemp(prefix="launcher-orca-home-")
        test.addCleanup(shutil.rmtree, self.home, True)
        config = os.path.join(self.home, "config")
        speechd = os.path.join(config, "speech-dispatcher")
        os.makedirs(speechd)
        os.makedirs(os.path.join(self.home, "speechd-log"))
        # espeak-ng's sound goes to ALSA's null device: no sound card needed,
        # and speech takes its real time, as on a desktop.
        with open(os.path.join(speechd, "speechd.conf"), "w") as conf:
            # Level 5 logs each message a client sends to be spoken.
            conf.write('LogLevel 5\nLogDir "%s"\nAudioOutputMethod "alsa"\nAudioALSADevice "null"\n'
                       'DefaultModule espeak-ng\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\n'
                       % os.path.join(self.home, "speechd-log"))
        self.log = os.path.join(self.home, "speechd-log", "speech-dispatcher.log")
        with open(os.path.join(self.home, ".asoundrc"), "w") as alsa:
            alsa.write("pcm.!default { type null }\n")
        self.env = dict(os.environ, DISPLAY=session.display, HOME=self.home, XDG_CONFIG_HOME=config,
                        XDG_DATA_HOME=os.path.join(self.home, "data"), XDG_CACHE_HOME=os.path.join(self.home, "cache"))
        self.processes = []
        test.addCleanup(self.stop)

        # A socket of this Orca's own, which Orca's client is told of.
        socket = os.path.join(self.home, "speechd.sock")
        self.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        self._start("speech-dispatcher", ["speech-dispatcher", "--run-single", "--timeout", "0",
                                          "--communication-method", "unix_socket", "--socket-path", socket,
                                          "--config-dir", speechd])
        harness.wait_until(lambda: os.path.exists(socket), "speech-dispatcher's socket")
        # Orca's debug log, for whoever reads a failure: Orca writes it through
        # a buffer, so what it says is read from speech-dispatcher's log.
        self.debug_log = os.path.join(self.home, "orca-debug.log")
        self.orca = self._start("orca", ["orca", "--debug-file=" + self.debug_log,
                                         "--user-prefs=" + os.path.join(self.home, "orca-settings")])

        def started():
            if self.orca.poll() is not None:
                raise OrcaUnavailable("Orca ended at start (%d): %s" % (self.orca.returncode, self.output()))
            return "Screen reader on." in self.spoken()
        harness.wait_until(started, "Orca to say it is on", timeout=ORCA_START)

    def _start(self, what, command):
        out = open(os.path.join(self.home, what + ".out"), "wb")
        process = subprocess.Popen(command, env=self.env, stdout=out, stderr=subprocess.STDOUT,
                                   start_new_session=True, preexec_fn=harness._die_with_harness)
        out.close()
        self.processes.append(process)
        return process

    def output(self):
        with open(os.path.join(self.home, "orca.out"), errors="replace") as out:
            return out.read()[-2000:]

    def spoken(self):
        """Each message Orca sent to be spoken, as speech-dispatcher logged it."""
        try:
            with open(self.log, errors="replace") as log:
                text = log.read()
        except FileNotFoundError:
            return []
        # A message may run over several lines (a report's text does); Orca's
        # SSML has index marks between the words. Each is read as one line.
        return [" ".join(html.unescape(re.sub(r"<[^>]*>", "", found.group(1))).split())
                for found in QUEUED.finditer(text)]

    def stop(self):
        # Each ours, by its process id; its own session holds its helpers
        # (speech-dispatcher's output module).
        for process in reversed(self.processes):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.processes = []


class ScreenReaderTest(harness.TestCase):
    skipped = False  # a test that could not run: the run says so (77)
    LOCK = os.path.join(tempfile.gettempdir(), "launcher-e2e-orca.lock")

    def setUp(self):
        # One Orca at a time on the machine: the other program's test waits its turn.
        self.lock = open(self.LOCK, "a")
        self.addCleanup(self.lock.close)
        harness.wait_until(lambda: self._locked(), "the other screen reader test to finish", timeout=300,
                           interval=0.5)
        try:
            harness.wait_until(lambda: not other_orcas(), "another Orca of this user to end", timeout=30,
                               interval=0.5)
        except AssertionError:
            ScreenReaderTest.skipped = True
            self.skipTest("another Orca of this user runs (%s), and only one can" % other_orcas())

    def _locked(self):
        try:
            fcntl.flock(self.lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return True
        except BlockingIOError:
            return False

    def orca(self, s):
        try:
            return SpeakingOrca(self, s)
        except (OrcaUnavailable, AssertionError) as failure:
            ScreenReaderTest.skipped = True
            raise unittest.SkipTest("Orca cannot run here: %s" % failure)

    def expect(self, orca, action, *utterances, what=None, since=None):
        """Does `action`, then waits until Orca has said each of `utterances`,
        in that order, among what it says from then on (or from its utterance
        `since` on); gives all it said."""
        before = len(orca.spoken()) if since is None else since
        action()

        def said():
            new = orca.spoken()[before:]
            at = 0
            for utterance in utterances:
                while at < len(new) and utterance not in new[at]:
                    at += 1
                if at == len(new):
                    return None
                at += 1
            return new
        return harness.wait_until(said, "Orca to say %r after %s (said: %r)" % (
            utterances, what or "the action", orca.spoken()[before:]))

    def speaks(self, orca, action, what):
        """Does `action`, then waits until Orca says something; gives what."""
        before = len(orca.spoken())
        action()
        return harness.wait_until(lambda: orca.spoken()[before:], "Orca to speak after " + what)

    def assertNothingChanged(self, s, game, files, what):
        s.wait_until_caught_up()
        self.assertEqual(game.records_list(), [], what + ": a program started")
        self.assertEqual(sorted(os.listdir(game.file("Savedata"))), files, what + ": files deleted")
        self.assertTrue(s.running(), what + ": the launcher ended")
        self.assertEqual(s.wm_state(), "Normal", what + ": the window left")

    def started(self, programs=("Game.exe", "Setup.exe")):
        """The launcher on two programs and three default mission files,
        started while Orca runs, its window focused; and Orca."""
        game = self.game(programs)
        for k in range(3):
            game.add_file("Savedata/Default%d.msn" % k)
        s = self.session(game, start=False)
        orca = self.orca(s)
        s.start()
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        return game, s, orca

    def assertSaidOnce(self, said, utterance, what):
        self.assertEqual(sum(utterance in line for line in said), 1, "%s: %r" % (what, said))

    @staticmethod
    def key(s, *names):
        return lambda: s.x("xdotool", "key", *names)

    def test_focus_moves_and_the_routine_with_its_heading_are_spoken(self):
        game, s, orca = self.started()
        files = sorted(os.listdir(game.file("Savedata")))

        def key(*names):
            return self.key(s, *names)

        # Each focus move, as it comes; the routine with its heading.
        self.expect(orca, key("Tab"), "Setup push button", what="Tab")
        self.expect(orca, key("Tab"), HEADING + " Minimise on launch push button", what="Tab to the routine")
        self.expect(orca, key("shift+Tab"), "Setup push button", what="Shift+Tab")
        self.expect(orca, key("Up"), "Game push button", what="Up")
        self.expect(orca, key("End"), "Setup push button", what="End")
        self.expect(orca, key("Home"), "Game push button", what="Home")
        self.expect(orca, key("Right"), HEADING + " Minimise on launch push button", what="Right to the captions")
        # The routine cycles: its new name is spoken, and with its heading when
        # the player asks where they are, or comes back to it.
        self.expect(orca, key("space"), "Just launch", what="Space on the routine")
        self.expect(orca, key("KP_Enter"), HEADING + " Just launch push button", what="where am I on the routine")
        self.expect(orca, key("Return"), "Exit on launch", what="Return on the routine")
        self.expect(orca, key("Tab"), CLEANUP + " push button", what="Tab to the cleanup")
        self.expect(orca, key("shift+Tab"), HEADING + " Exit on launch push button", what="back to the routine")
        self.expect(orca, key("Tab", "Tab"), "Minimise push button", what="Tab to Minimise")
        self.expect(orca, key("Tab"), "EXIT push button", what="Tab to EXIT")
        self.expect(orca, key("Tab"), "Game push button", what="Tab round to the first")
        self.assertNothingChanged(s, game, files, "moving the focus")
        # Returning to the window is heard.
        s.x("xdotool", "windowminimize", "--sync", str(s.window))
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window minimised")
        self.expect(orca, lambda: s.x("xdotool", "windowactivate", "--sync", str(s.window)),
                    harness.WINDOW_TITLE + " frame", "Game push button", what="the window activated again")
        # EXIT by the keyboard ends it.
        self.expect(orca, key("shift+Tab"), "EXIT push button", what="Shift+Tab round to EXIT")
        s.x("xdotool", "key", "Return")
        self.assertEqual(s.wait_for_exit(), 0)
        self.assertEqual(s.stderr(), "")

    def test_a_launcher_started_while_orca_runs_is_greeted(self):
        # No window had the focus before: the window manager gives it to the
        # launcher's as it maps, and no key is pressed.
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game, start=False)
        orca = self.orca(s)
        said = self.expect(orca, s.start, harness.WINDOW_TITLE + " frame", "Game push button",
                           what="the launcher's start")
        self.assertSaidOnce(said, harness.WINDOW_TITLE + " frame", "the greeting")
        # Orca follows the focus on from there.
        self.expect(orca, self.key(s, "Tab"), "Setup push button", what="Tab")
        self.assertEqual(game.records_list(), [])

    def test_a_launcher_started_before_orca_is_greeted_as_orca_starts(self):
        # Accessibility is off until Orca starts (the launcher hears of it on
        # the session bus); the window keeps the focus throughout.
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game)
        harness.wait_until(lambda: s.x("xdotool", "getwindowfocus").strip() == str(s.window),
                           "the launcher's window to have the focus")
        s.wait_until_caught_up()
        orca = self.orca(s)
        said = self.expect(orca, lambda: None, harness.WINDOW_TITLE + " frame", "Game push button",
                           what="Orca's start", since=orca.spoken().index("Screen reader on."))
        self.assertSaidOnce(said, harness.WINDOW_TITLE + " frame", "the greeting")
        self.expect(orca, self.key(s, "Tab"), "Setup push button", what="Tab")
        self.assertEqual(game.records_list(), [])

    def test_a_report_from_the_window_is_spoken_as_it_appears(self):
        game, s, orca = self.started()
        shutil.rmtree(game.file("Savedata"))  # the cleanup then reports 76
        self.expect(orca, self.key(s, "End", "Tab", "Tab"), CLEANUP + " push button", what="to the cleanup")
        self.assertReportSpokenAndClosed(s, orca, CLEANUP + " push button", 76, "Path not found",
                                         game.file("Savedata"))

    def test_a_report_on_a_program_that_failed_at_once_is_spoken(self):
        # It comes as the window is back from minimised.
        game, s, orca = self.started(["Broken.exe", "Game.exe"])
        game.add_file("Broken.exe.behaviour", b"status=127\n")
        self.assertReportSpokenAndClosed(s, orca, "Broken push button", 5, "Invalid procedure call or argument",
                                         game.file("Broken.exe") + " ended at once with exit status 127")

    def assertReportSpokenAndClosed(self, s, orca, focused, number, message, detail):
        """Return on the focused name: the report is spoken as it appears, an
        alert with its whole text and its OK button focused; Enter closes it,
        and Orca says the focused name of the window again."""
        text = "Run-time error '%d': %s %s" % (number, message, detail)
        said = self.expect(orca, self.key(s, "Return"), "alert", text, "OK push button",
                           what="Return on " + focused)
        report = s.wait_for_report()
        self.assertReportOnStderr(s, number, message)
        self.assertSaidOnce(said, "Run-time error", "the report")
        self.expect(orca, self.key(s, "Return"), focused, what="Enter on the report")
        harness.wait_until(lambda: report not in s.reports(), "Enter to close the report")
        harness.wait_until(lambda: s.x("xdotool", "getwindowfocus").strip() == str(s.window),
                           "the focus back on the launcher's window")
        self.assertTrue(s.running())
        self.assertEqual(s.reports(), [])

    def test_orcas_own_keys_reach_orca_and_change_nothing(self):
        game, s, orca = self.started()
        files = sorted(os.listdir(game.file("Savedata")))

        def key(*names):
            return self.key(s, *names)

        # Orca follows the focus from its first move on.
        self.expect(orca, key("Tab"), "Setup push button", what="Tab")
        self.expect(orca, key("shift+Tab"), "Game push button", what="Shift+Tab")
        # Where am I on a program name, and on the routine: nothing starts,
        # the routine stays (the next Return takes it from the first on).
        self.expect(orca, key("KP_Enter"), "Game push button", what="where am I on a program")
        self.assertNothingChanged(s, game, files, "KP_Enter on a program")
        self.expect(orca, key("End", "Tab"), HEADING + " Minimise on launch push button", what="to the routine")
        for keys in ("KP_Enter", "Insert+KP_Enter"):
            self.speaks(orca, key(keys), keys + " on the routine")
        self.expect(orca, key("Return"), "Just launch", what="Return on the routine")
        self.expect(orca, key("Tab"), CLEANUP + " push button", what="Tab to the cleanup")

        # On the cleanup: where am I, and flat review (desktop layout, Num
        # Lock off: the current line, word and character, those before and
        # after, the lines above and below): spoken by Orca, nothing deleted.
        self.expect(orca, key("KP_Enter"), CLEANUP, what="where am I on the cleanup")
        self.assertNothingChanged(s, game, files, "KP_Enter on the cleanup")
        for flat_review in ("KP_Up", "KP_Begin", "KP_Next", "KP_Home", "KP_Prior", "KP_Left", "KP_Right",
                            "KP_End", "KP_Down"):
            self.speaks(orca, key(flat_review), flat_review)
            self.assertNothingChanged(s, game, files, flat_review)
        # The focus stayed on the cleanup.
        self.expect(orca, key("shift+Tab"), HEADING + " Just launch push button", what="Shift+Tab after review")
        self.expect(orca, key("Tab"), CLEANUP + " push button", what="Tab back to the cleanup")
        # Orca's preferences: its window comes, and the cleanup deletes nothing.
        self.expect(orca, key("Insert+space"), "Screen Reader Preferences", what="Insert+Space on the cleanup")
        preferences = harness.wait_until(lambda: s.find_windows(".*Preferences.*"), "Orca's preferences window")
        # Its window moved off the launcher's, for the launcher to take a press.
        s.x("xdotool", "windowmove", "--sync", str(preferences[0]), "0", str(s.geometry().y + s.geometry().height + 30))
        self.assertNothingChanged(s, game, files, "Insert+Space on the cleanup")
        # Closed as a player would, with Escape in it; the launcher's window
        # comes back with the focus where it was.
        s.x("xdotool", "windowactivate", "--sync", str(preferences[0]))
        s.x("xdotool", "key", "Escape")
        harness.wait_until(lambda: not s.find_windows(".*Preferences.*"), "Orca's preferences window closed")
        self.expect(orca, lambda: s.x("xdotool", "windowactivate", "--sync", str(s.window)), CLEANUP,
                    what="the launcher's window again")
        self.assertNothingChanged(s, game, files, "closing Orca's preferences")
        # The keys the launcher uses still act: the cleanup's Return deletes.
        s.x("xdotool", "key", "Return")
        harness.wait_until(lambda: os.listdir(game.file("Savedata")) == [], "the cleanup's Return to delete")
        self.assertEqual(s.stderr(), "")


    def test_orcas_own_keys_leave_a_report_up(self):
        game, s, orca = self.started()
        shutil.rmtree(game.file("Savedata"))  # the cleanup then reports 76

        def key(*names):
            return self.key(s, *names)

        self.expect(orca, key("End", "Tab", "Tab"), CLEANUP + " push button", what="to the cleanup")
        s.x("xdotool", "key", "Return")
        report = s.wait_for_report()
        s.x("xdotool", "windowactivate", "--sync", str(report))
        # Where am I and flat review on the report's button, and Orca's
        # preferences (Space closes a report): the report stays up.
        for orca_key in ("KP_Enter", "KP_Up", "KP_Begin"):
            self.speaks(orca, key(orca_key), orca_key + " on the report")
            s.wait_until_report_caught_up(report)
            self.assertIn(report, s.reports(), orca_key + " closed the report")
        s.x("xdotool", "key", "Insert+space")
        preferences = harness.wait_until(lambda: s.find_windows(".*Preferences.*"), "Orca's preferences window")
        self.assertIn(report, s.reports(), "Insert+Space closed the report")
        s.x("xdotool", "windowactivate", "--sync", str(preferences[0]))
        s.x("xdotool", "key", "Escape")
        harness.wait_until(lambda: not s.find_windows(".*Preferences.*"), "Orca's preferences window closed")
        self.assertIn(report, s.reports())
        # Its own keys still close it.
        s.x("xdotool", "windowactivate", "--sync", str(report))
        s.x("xdotool", "key", "Return")
        harness.wait_until(lambda: report not in s.reports(), "Return to close the report")
        self.assertReportOnStderr(s, 76)
        self.assertTrue(s.running())


if __name__ == "__main__":
    try:
        harness.main()
    except SystemExit as end:
        if end.code in (0, None) and ScreenReaderTest.skipped:
            sys.exit(77)
        raise
