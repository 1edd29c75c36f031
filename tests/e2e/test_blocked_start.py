"""The launcher while its start-up is held: a font configuration or a font file
that never gives its bytes, a display that takes the connection and never
answers. Termination, interruption and hang-up end it at once, as they do once
it runs (status 0); left alone, it gives up after a few seconds with the no-font
report or the no-display line (status 1)."""

import os
import random
import shutil
import signal
import socket
import subprocess
import time

import harness
from test_surroundings import process_group

SIGNALS = [signal.SIGTERM, signal.SIGINT, signal.SIGHUP]
GIVE_UP = 5  # seconds the launcher waits for a held start-up


def takes_the_ending_signals(pid):
    """Whether the process has handlers of its own for the ending signals: a
    held start-up's, set as SDL's start-up begins, before which they end it by
    their default action."""
    with open("/proc/%d/status" % pid) as status:
        caught = next(int(line.split()[1], 16) for line in status if line.startswith("SigCgt:"))
    return all(caught & (1 << (ending - 1)) for ending in SIGNALS)


def waits_to_open_a_pipe(pid):
    """Whether a thread of the process waits in the system to open a pipe that
    nothing writes to."""
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/wchan" % (pid, task)) as wchan:
                if wchan.read().strip() == "wait_for_partner":
                    return True
        except OSError:
            pass
    return False


class SilentDisplay:
    """An X display on this machine's loopback that takes connections and
    never answers them."""

    def __init__(self):
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for _ in range(50):
            number = random.SystemRandom().randrange(100, 900)
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise AssertionError("no free display port")
        self.listener.listen(8)
        self.name = "127.0.0.1:%d" % number
        self.connections = []

    def wait_for_connection(self):
        self.listener.settimeout(harness.WAIT)
        connection, _ = self.listener.accept()
        self.connections.append(connection)
        connection.settimeout(harness.WAIT)
        return connection.recv(64)  # the client's set-up request, never answered

    def close(self):
        for connection in self.connections:
            connection.close()
        self.listener.close()


def pipe_as_configuration(test, game):
    fifo = os.path.join(game.root, "fonts.conf")
    os.mkfifo(fifo)
    return {"FONTCONFIG_FILE": fifo}


def pipe_among_the_fonts(test, game):
    # A configuration of one font folder and a cache of its own, so that the
    # folder is read: one real font and a pipe named as a font.
    fonts = os.path.join(game.root, "fonts")
    os.mkdir(fonts)
    shutil.copy("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts)
    os.mkfifo(os.path.join(fonts, "Blocking.ttf"))
    configuration = os.path.join(game.root, "fonts.conf")
    with open(configuration, "w") as out:
        out.write('<?xml version="1.0"?>\n<fontconfig><dir>%s</dir><cachedir>%s</cachedir></fontconfig>\n'
                  % (fonts, os.path.join(game.root, "cache")))
    return {"FONTCONFIG_FILE": configuration}


FONT_PHASES = {
    "a font configuration that is a pipe": pipe_as_configuration,
    "a pipe among the font files": pipe_among_the_fonts,
}


def _restore_signals():
    for ending in SIGNALS:
        signal.signal(ending, signal.SIG_DFL)


class BlockedStartTest(harness.TestCase):
    def held_font_session(self, phase):
        game = self.game(["Game.exe"])
        s = self.session(game, start=False)
        s.launcher_env = dict(s.launcher_env, **FONT_PHASES[phase](self, game))
        s.started_at = time.monotonic()
        s.start(wait_for_window=False)
        harness.wait_until(lambda: s.assert_running() or waits_to_open_a_pipe(s.launcher.pid)
                           and takes_the_ending_signals(s.launcher.pid), "the launcher to wait on the pipe")
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE, visible=False), [], "the start-up was not held")
        return game, s

    def start_on_silent_display(self):
        display = SilentDisplay()
        self.addCleanup(display.close)
        game = self.game(["Game.exe"])
        env = dict(os.environ, DISPLAY=display.name)
        for name in ("WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER", "GDK_SCALE"):
            env.pop(name, None)
        launcher = subprocess.Popen([harness.Config.launcher], cwd=game.path, env=env, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, start_new_session=True, preexec_fn=_restore_signals)
        self.addCleanup(lambda: launcher.poll() is None and (launcher.kill(), launcher.wait()))
        # Sent, it waits for the answer that never comes.
        self.assertNotEqual(display.wait_for_connection(), b"", "the launcher sent no set-up request")
        harness.wait_until(lambda: launcher.poll() is not None or takes_the_ending_signals(launcher.pid),
                           "the launcher to take the ending signals")
        self.assertIsNone(launcher.poll(), "the start-up was not held")
        return display, launcher

    def test_a_signal_ends_a_held_start_up_at_once(self):
        for phase in FONT_PHASES:
            for ending in SIGNALS:
                with self.subTest(phase=phase, signal=ending.name):
                    game, s = self.held_font_session(phase)
                    leader = s.launcher.pid
                    os.kill(leader, ending)
                    self.assertEqual(s.wait_for_exit("the launcher to end on " + ending.name), 0)
                    harness.wait_until(lambda: process_group(leader) == [], "every process of the launcher to end")
                    self.assertEqual(s.reports(), [])
        for ending in SIGNALS:
            with self.subTest(phase="a display that never answers", signal=ending.name):
                display, launcher = self.start_on_silent_display()
                os.kill(launcher.pid, ending)
                self.assertEqual(launcher.wait(timeout=harness.WAIT), 0)
                self.assertEqual(launcher.stderr.read(), b"")

    def test_a_font_set_up_that_does_not_finish_gets_the_no_font_report(self):
        for phase in FONT_PHASES:
            with self.subTest(phase=phase):
                game, s = self.held_font_session(phase)
                box = s.wait_for_report()
                self.assertGreater(time.monotonic() - s.started_at, GIVE_UP - 1)
                lines = s.stderr().splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("no font to draw text with", lines[0])
                self.assertIn("did not finish within %d s" % GIVE_UP, lines[0])
                self.assertIn(s.launcher_env["FONTCONFIG_FILE"], lines[0])
                self.assertTrue(s.running(), "ended before the box was dismissed")
                s.dismiss_report(box)
                self.assertEqual(s.wait_for_exit(), 1)
                self.assertEqual(game.records_list(), [])

    def test_a_display_that_does_not_answer_gets_the_no_display_line(self):
        display, launcher = self.start_on_silent_display()
        self.assertEqual(launcher.wait(timeout=harness.WAIT), 1)
        lines = launcher.stderr.read().decode(errors="replace").splitlines()
        self.assertEqual(lines, ['~OXRProgMan: cannot open a display (DISPLAY="%s", WAYLAND_DISPLAY not set): '
                                 'no answer within %d s' % (display.name, GIVE_UP)])


if __name__ == "__main__":
    harness.main()
