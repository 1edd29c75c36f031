"""Drives the Windows launcher under Wine, as a person would: the Linux
end-to-end harness (tests/e2e/harness.py) with the program started by wine.

One Wine prefix serves the whole run; main() makes it in a temporary
directory, with a home directory of its own there, so nothing of Wine's lands
in the real one. Each session has its own X server with openbox
(harness.Session) and ends with `wineserver -k` for that prefix, which stops
every Windows process the session started and nothing else; so sessions run
one after another.

Command line:
  --exe PATH             the Windows launcher, ~OXRProgMan.exe
  --recorder PATH        the Windows recording test program
  --closer PATH          the Windows helper that sends one window WM_CLOSE or
                         the end of the session (its tests are skipped without it)
  --source DIR           the source tree (for the built-in picture)
  --msaa-client PATH     the Windows helper that reads the window as a screen
                         reader does (its tests are skipped without it)
  --report-box-reader PATH
                         the Windows helper that reads the system's message box
                         (its tests are skipped without it)
  --linux-launcher PATH  the Linux launcher, for it to start Windows programs
                         through wine (its tests are skipped without it)
  -k PATTERN             only the tests whose names hold PATTERN
"""

import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
import harness  # noqa: E402

OWN_NAME = "~OXRProgMan.exe"

# Two presses this close in time and place make a double-click on Windows,
# whose second press is no click; a person means two clicks by waiting longer.
DOUBLE_CLICK_SECONDS = 0.6
DOUBLE_CLICK_PIXELS = 4



# Where the launcher's own code lies in its process (its image base and size).
PROGRAM_IMAGE = range(0x140000000, 0x140000000 + 0x1000000)


def wine_failed_at_start_up(stderr):
    """Whether Wine itself failed the launcher's start: a page fault at an
    address outside the launcher's image, or no window to be had from it."""
    if "cannot create the window" in stderr:
        return True
    match = re.search(r"Unhandled page fault on \w+ access to \w+ at address ([0-9A-Fa-f]+)", stderr)
    return match is not None and int(match.group(1), 16) not in PROGRAM_IMAGE


class Wine:
    exe = None
    starter = None  # starts the copy of the launcher in the current directory with wine
    linux_launcher = None
    closer = None  # sends one window WM_CLOSE or the end of the session
    msaa_client = None  # reads one window through MSAA, as a screen reader does
    planted_library = None  # a DLL that marks where it was loaded from
    report_box_reader = None  # reads the system's message box: place, work area, text
    env = {}  # WINEPREFIX and the rest, for every Wine process of the run


def windows_path(unix_path):
    """A Linux path as Windows programs under Wine see it: on drive Z:."""
    return "Z:" + os.path.abspath(unix_path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--closer")
    parser.add_argument("--msaa-client")
    parser.add_argument("--planted-library")
    parser.add_argument("--report-box-reader")
    parser.add_argument("--linux-launcher")
    parser.add_argument("-k", dest="patterns", action="append")
    args = parser.parse_args()
    tools = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "convert", "wine", "wineserver", "wineboot")
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: needs " + ", ".join(missing), file=sys.stderr)
        sys.exit(harness.SKIPPED)
    Wine.exe = os.path.abspath(args.exe)
    Wine.linux_launcher = args.linux_launcher and os.path.abspath(args.linux_launcher)
    Wine.closer = args.closer and os.path.abspath(args.closer)
    Wine.msaa_client = args.msaa_client and os.path.abspath(args.msaa_client)
    Wine.planted_library = args.planted_library and os.path.abspath(args.planted_library)
    Wine.report_box_reader = args.report_box_reader and os.path.abspath(args.report_box_reader)
    harness.Config.recorder = os.path.abspath(args.recorder)
    harness.Config.source = os.path.abspath(args.source)

    root = tempfile.mkdtemp(prefix="launcher-wine-")
    try:
        Wine.starter = os.path.join(root, "start-launcher")
        with open(Wine.starter, "w") as script:
            script.write('#!/bin/sh\nexec wine "$PWD/%s"\n' % OWN_NAME)
        os.chmod(Wine.starter, 0o755)
        prepare_prefix(root)
        loader = unittest.TestLoader()
        loader.testNamePatterns = ["*%s*" % p for p in args.patterns] if args.patterns else None
        here = os.path.dirname(os.path.abspath(__file__))
        suite = loader.discover(here, pattern="test_*.py", top_level_dir=here)
        result = unittest.TextTestRunner(verbosity=2).run(suite)
    finally:
        stop_wine()
        shutil.rmtree(root, ignore_errors=True)
    sys.exit(harness.exit_status(result))


def prepare_prefix(root):
    home = os.path.join(root, "home")
    os.mkdir(home)
    Wine.env = {
        "WINEPREFIX": os.path.join(root, "prefix"),
        "WINEARCH": "win64",
        "WINEDEBUG": "-all",
        # No downloads of Mono or Gecko, no menu entries on the desktop.
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
    }
    env = dict(os.environ, **Wine.env)
    env.pop("DISPLAY", None)
    started = time.monotonic()
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True, timeout=300)
    subprocess.run(["wineserver", "-w"], env=env, check=True, timeout=120)
    print("Wine prefix ready in %.1f s" % (time.monotonic() - started), file=sys.stderr)


def stop_wine():
    """Ends every process of this run's prefix, and only those."""
    env = dict(os.environ, **Wine.env)
    subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def set_log_pixels(dpi):
    """Sets the desktop's dots per inch for the programs started after it, in
    this run's prefix; None puts back Wine's own, 96."""
    key = "HKCU\\Control Panel\\Desktop"
    env = dict(os.environ, **Wine.env)
    env.pop("DISPLAY", None)
    command = (["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"] if dpi
               else ["wine", "reg", "delete", key, "/v", "LogPixels", "/f"])
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120,
                   check=dpi is not None)
    # The server writes the registry out as it ends, for the next session's.
    stop_wine()


def holder_of(path):
    """The Linux process, other than wineserver, that holds a file open; a
    Windows process under Wine is one Linux process."""
    if not os.path.exists(path):
        return None
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/comm" % pid) as comm:
                if comm.read().startswith("wineserver"):
                    continue
            fds = os.listdir("/proc/%s/fd" % pid)
        except OSError:
            continue
        for fd in fds:
            try:
                if os.readlink("/proc/%s/fd/%s" % (pid, fd)) == path:
                    return int(pid)
            except OSError:
                pass
    return None


class WineGame(harness.GameDir):
    """A game directory with the Windows launcher dropped into it, as a player
    would; its programs are copies of the Windows recording program."""

    def __init__(self, savedata=True):
        super().__init__(savedata)
        shutil.copy(Wine.exe, self.file(OWN_NAME))
        self._linux_pids = {}

    def records_list(self):
        """The records, each with "pid" its program's Linux process id as the
        Linux records have it (found while the program lingers; otherwise the
        Windows id negated, which names no process), and "windows_pid"."""
        records = super().records_list()
        for record in records:
            record["windows_pid"] = record["pid"]
            record["pid"] = self._linux_pid(record["pid"])
        return records

    def _linux_pid(self, windows_pid):
        if windows_pid not in self._linux_pids:
            found = holder_of(os.path.join(self.records, "%d.alive" % windows_pid))
            if found is None:
                return -windows_pid
            self._linux_pids[windows_pid] = found
        return self._linux_pids[windows_pid]

    def runs_one_of_its_files(self, command_line):
        # Wine names a Windows process by its file's Windows path; on its way
        # there, wine's command line holds the Linux one.
        inside = windows_path(self.path) + "\\"
        return (super().runs_one_of_its_files(command_line)
                or any(word.strip().startswith(inside) for word in command_line)) \
            and not any(word.strip().endswith(OWN_NAME) for word in command_line)

    def has_recorded(self, pid):
        # Its record is named by its Windows process id, which the file it holds
        # open while it lingers tells; one that does not linger ends once it has
        # written its record.
        try:
            held = [os.readlink("/proc/%d/fd/%s" % (pid, fd)) for fd in os.listdir("/proc/%d/fd" % pid)]
        except OSError:
            return True  # ended
        for path in held:
            folder, name = os.path.split(path)
            if folder == self.records and name.endswith(".alive") and os.path.exists(path[:-len(".alive")]):
                return True
        return False

    def stop_programs(self):
        pass  # the session's wineserver -k ends them


class WineSession(harness.Session):
    """An X server with openbox, and the Windows launcher started by wine in a
    game directory; or, with linux=True, the Linux launcher with wine at hand."""

    def __init__(self, game, linger=None, linux=False, **display):
        super().__init__(game, linger=linger, **display)
        self.launcher_env.update(Wine.env)
        self.launcher_env["LAUNCHER_TEST_RECORDS"] = windows_path(game.records)
        self.linux = linux
        self.last_press = (0.0, None)

    def start(self, wait_for_window=True, catch_up=True):
        # Sessions run one at a time, so the harness's one launcher can change.
        harness.Config.launcher = Wine.linux_launcher if self.linux else Wine.starter
        try:
            return super().start(wait_for_window, catch_up)
        except AssertionError:
            if not wait_for_window or not wine_failed_at_start_up(self.stderr()):
                raise
        # Now and then Wine itself fails at start-up, in one of its own DLLs or
        # with no window to give, while a fresh wineserver brings up its
        # services; one more start tells that apart from a launcher that cannot start.
        sys.stderr.write("--- Wine failed the launcher at start-up; starting it once more ---\n"
                         + self.stderr() + "\n")
        self.launcher.kill()
        self.launcher.wait()
        return super().start(wait_for_window, catch_up)

    def _pause_for_double_click(self, screen_point):
        at, where = self.last_press
        if where is not None and math.dist(where, screen_point) <= DOUBLE_CLICK_PIXELS:
            time.sleep(max(0.0, at + DOUBLE_CLICK_SECONDS - time.monotonic()))

    def click(self, point, button=1):
        screen_point = self.to_screen(point)
        self._pause_for_double_click(screen_point)
        super().click(point, button)
        self.last_press = (time.monotonic(), screen_point)

    def press(self, point, button=1):
        screen_point = self.to_screen(point)
        self._pause_for_double_click(screen_point)
        super().press(point, button)
        self.last_press = (time.monotonic(), screen_point)

    def dismiss_report(self, report):
        # Return on the focused report, by plain key events. Aimed at the report
        # with --window, xdotool fails once the box has closed on the press, and
        # leaves Return held down: its repeats would reach the launcher's window,
        # where Return restores a minimised window.
        self.x("xdotool", "windowactivate", "--sync", str(report), check=False)
        self.x("xdotool", "key", "Return", check=False)
        try:
            harness.wait_until(lambda: report not in self.reports(), "the report to close", timeout=3)
        except AssertionError:
            super().dismiss_report(report)

    def close(self):
        stop_wine()
        super().close()


class TestCase(harness.TestCase):
    game_dir = WineGame
    session_type = WineSession

    def assertRecordedStart(self, record, game, file_name):
        """A record shows the program file_name started by the Windows launcher:
        exactly that file, shown normally, in the game directory, with its path
        as listed (on Windows any other spelling may open another file) quoted
        as the command line's one word."""
        self.assertEqual(record["module"], windows_path(game.file(file_name)), record)
        made = windows_path(game.file(file_name))
        self.assertEqual(record["cmdline"], '"%s"' % made, record)
        self.assertEqual(record["program"], made, record)
        self.assertEqual(record["argc"], "1", record)
        self.assertEqual(record["show"], "1", record)
        self.assertEqual(record["cwd"], windows_path(game.path), record)
