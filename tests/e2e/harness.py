"""Drives the real launcher on a private X server, as a person would.

Each session gets its own temporary game directory, its own Xvfb (on a display
number of its own, locked by the server, which tells through -displayfd when it
is ready) with openbox on it, and its own launcher. Only processes started here are stopped,
each by its process id.

A test script calls harness.main(); its command line carries
  --launcher PATH   the launcher program
  --recorder PATH   the recording test program, copied in as each game's program
  --source DIR      the source tree (for the built-in picture and the demo)
  --portable        when the launcher is the portable program
"""

import argparse
import ctypes
import os
import random
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

WINDOW_TITLE = "OXR Filemanager"
REPORT_TITLE = "~OXRProgMan"
SCREEN = (1280, 1024)
WINDOW_SIZE = (790, 583)

# Where the fixed labels stand in the window, as boxes (x, y, width, height).
CAPTION_BOX = (358, 10, 237, 21)        # "Current launch routine:"
EXITSET_AT = (584, 12)                  # the launch routine; auto-sized
CLEANUP_BOX = (576, 412, 199, 48)       # Delete "Default.msn" files ...
MINIMISE_AT = (614, 484)
EXIT_AT = (656, 540)

YELLOW = (255, 255, 0)
GREEN = (0, 255, 0)
PINK = (255, 128, 128)
BLUE = (0, 0, 255)
RED = (255, 0, 0)
WHITE = (255, 255, 255)
BARE = (1, 0, 66)  # the window's own colour, seen where a small picture leaves it bare

# Boxes that hold every caption of a window with a column of programs.
TEXT_AREAS = [(350, 0, 440, 40), (0, 40, 420, 500), (570, 400, 220, 183)]

# Inside each fixed label's text, a point that a click surely hits.
EXITSET_POINT = (EXITSET_AT[0] + 30, EXITSET_AT[1] + 10)
# Quick clicks on one spot make a double-click, which clicks only once; steps
# through the routines alternate between these two spots.
EXITSET_POINTS = (EXITSET_POINT, (EXITSET_POINT[0] + 12, EXITSET_POINT[1]))
CLEANUP_POINT = (CLEANUP_BOX[0] + CLEANUP_BOX[2] // 2, CLEANUP_BOX[1] + 12)
MINIMISE_POINT = (MINIMISE_AT[0] + 25, MINIMISE_AT[1] + 14)
EXIT_POINT = (EXIT_AT[0] + 25, EXIT_AT[1] + 18)

# Background points, clear of every label when the programs fill at most the
# first column.
BACKGROUND_POINTS = [(300, 250), (450, 150), (320, 520), (20, 20)]
# Points on the picture below the last row of programs, clear of every label
# however many columns there are, where a test's own presses never land.
UNDER_THE_PROGRAMS = [(40, 560), (200, 560)]

SKIPPED = 77  # the exit status CTest counts as a skipped test (SKIP_RETURN_CODE)
WAIT = 15.0  # seconds to wait for anything the launcher should do
START_WAIT = 30.0  # for an X server, its window manager and the window to come up


class Config:
    launcher = None
    recorder = None
    source = None
    portable = False


def main():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--recorder", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--portable", action="store_true")
    args, rest = parser.parse_known_args()
    Config.portable = args.portable
    Config.launcher = os.path.abspath(args.launcher)
    Config.recorder = os.path.abspath(args.recorder)
    Config.source = os.path.abspath(args.source)
    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import", "convert", "xmessage")
               if shutil.which(tool) is None]
    if missing:
        print("skipped: needs " + ", ".join(missing), file=sys.stderr)
        sys.exit(SKIPPED)
    result = unittest.main(argv=[sys.argv[0]] + rest, verbosity=2, exit=False).result
    sys.exit(exit_status(result))


def exit_status(result):
    """0 when the tests passed, 1 when one failed; CTest's skip code, 77, when
    every one of them was skipped, so that a test that did not run is not
    counted as passed."""
    if not result.wasSuccessful():
        return 1
    # A case skipped in one of its parts alone still ran.
    skipped = {test for test, _ in result.skipped if test.id() == getattr(test, "test_case", test).id()}
    return SKIPPED if result.testsRun > 0 and len(skipped) == result.testsRun else 0


def label_place(k):
    """Top-left of program label k, in window pixels."""
    return 16 + 200 * (k // 14), round((750 + 500 * (k % 14)) / 15)


def label_point(k):
    """A point inside program label k's text (names of at least two letters)."""
    x, y = label_place(k)
    return x + 5, y + 7


def wait_until(predicate, what, timeout=WAIT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError("timed out after %.0f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def _die_with_harness():
    # Should the harness itself be killed (a CTest timeout), what it started
    # goes with it instead of living on.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)
    # What a desktop gives a program, whatever the harness was started with (a
    # shell's background job ignores interruption).
    for ending in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(ending, signal.SIG_DFL)


def pid_alive(pid):
    try:
        with open("/proc/%d/stat" % pid, "rb") as stat:
            # Bytes: a process's name may be any, cut anywhere.
            return stat.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return False


class GameDir:
    """A temporary game directory, the launcher's home, with a records
    directory beside it for the test programs."""

    def __init__(self, savedata=True):
        self.root = tempfile.mkdtemp(prefix="launcher-e2e-")
        self.path = os.path.join(self.root, "game")
        self.records = os.path.join(self.root, "records")
        os.mkdir(self.path)
        os.mkdir(self.records)
        if savedata:
            os.mkdir(os.path.join(self.path, "Savedata"))

    def file(self, relative):
        return os.path.join(self.path, relative)

    def add_program(self, file_name):
        shutil.copy(Config.recorder, self.file(file_name))
        return self.file(file_name)

    def add_file(self, relative, content=b"x"):
        path = self.file(relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
        return path

    def records_list(self):
        """The test programs' records, oldest first, each a dict with its pid."""
        found = []
        for name in os.listdir(self.records):
            if not name.isdigit():
                continue
            with open(os.path.join(self.records, name)) as f:
                record = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
            record["pid"] = int(name)
            record["_mtime"] = os.stat(os.path.join(self.records, name)).st_mtime_ns
            found.append(record)
        found.sort(key=lambda r: r["_mtime"])
        return found

    def wait_for_records(self, count, what=None):
        return wait_until(lambda: len(self.records_list()) >= count and self.records_list(),
                          what or "%d program record(s)" % count)

    def started_pids(self):
        return [r["pid"] for r in self.records_list()]

    def runs_one_of_its_files(self, command_line):
        """Whether a process's command line (its words) names a file of this
        game directory: the program a launcher started runs so from its start."""
        return any(word.startswith(self.path + os.sep) for word in command_line)

    def has_recorded(self, pid):
        return os.path.exists(os.path.join(self.records, str(pid)))

    def unrecorded_programs(self, launcher_pid):
        """The processes running one of this game's files, the launcher's own
        process apart, that have not written their record yet. A start returns
        once its process runs the file, and the program writes its record
        first: so once none is left, every program started so far is in the
        records."""
        found = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit() or int(entry) == launcher_pid:
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as f:
                    words = f.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if self.runs_one_of_its_files(words) and not self.has_recorded(int(entry)):
                found.append(int(entry))
        return found

    def stop_programs(self):
        """Kills the test programs still running, checking first that each pid
        is still one of ours (a copy of the recorder in this directory)."""
        for pid in self.started_pids():
            try:
                exe = os.readlink("/proc/%d/exe" % pid)
            except OSError:
                continue
            if exe.startswith(self.path + os.sep):
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass

    def remove(self):
        shutil.rmtree(self.root, ignore_errors=True)


class Image:
    """An RGB picture held in memory: from a screenshot or a decoded file."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @staticmethod
    def from_ppm(ppm):
        # P6 header: magic, width, height, maxval, each separated by whitespace.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        assert fields[0] == b"P6" and fields[3] == b"255", fields
        width, height = int(fields[1]), int(fields[2])
        return Image(width, height, ppm[pos + 1:pos + 1 + width * height * 3])

    @staticmethod
    def from_file(path):
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                             stdout=subprocess.PIPE).stdout
        return Image.from_ppm(ppm)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, width, height):
        rows = []
        for row in range(y, y + height):
            i = (row * self.width + x) * 3
            rows.append(self.data[i:i + width * 3])
        return Image(width, height, b"".join(rows))

    def points_of(self, colour, box=None):
        """Every point of exactly this colour, within box (x, y, w, h) if given."""
        x0, y0, w, h = box or (0, 0, self.width, self.height)
        wanted = bytes(colour)
        found = []
        for y in range(max(0, y0), min(self.height, y0 + h)):
            for x in range(max(0, x0), min(self.width, x0 + w)):
                i = (y * self.width + x) * 3
                if self.data[i:i + 3] == wanted:
                    found.append((x, y))
        return found

    def mean_difference(self, other, outside=()):
        """Mean absolute channel difference from another picture at least as
        large, over every other pixel outside the boxes (x, y, w, h)."""
        total, count = 0, 0
        for y in range(0, self.height, 2):
            for x in range(0, self.width, 2):
                if any(bx <= x < bx + bw and by <= y < by + bh for bx, by, bw, bh in outside):
                    continue
                total += sum(abs(p - q) for p, q in zip(self.pixel(x, y), other.pixel(x, y)))
                count += 1
        return total / (3 * count)

    def save(self, path):
        header = b"P6\n%d %d\n255\n" % (self.width, self.height)
        subprocess.run(["convert", "ppm:-", path], input=header + self.data, check=True)


def builtin_picture_enlarged(filter_options, scale=2):
    """The part of the built-in picture that the window shows, enlarged by
    ImageMagick with the given filter options."""
    path = os.path.join(Config.source, "window", "resources", "background.jpg")
    ppm = subprocess.run(["convert", path, "-crop", "%dx%d+0+0" % WINDOW_SIZE, "+repage"] + filter_options
                         + ["-resize", "%d%%" % (100 * scale), "-depth", "8", "ppm:-"],
                         check=True, stdout=subprocess.PIPE).stdout
    return Image.from_ppm(ppm)


class DisplayFailed(Exception):
    pass


def _read(path):
    with open(path, "rb") as f:
        return f.read().decode(errors="replace").strip()


class Geometry:
    def __init__(self, x, y, width, height, map_state):
        self.x, self.y, self.width, self.height, self.map_state = x, y, width, height, map_state

    @property
    def position(self):
        return self.x, self.y

    def __repr__(self):
        return "Geometry(%d,%d %dx%d %s)" % (self.x, self.y, self.width, self.height, self.map_state)


class Session:
    """One X server with openbox, and the launcher started on it in a game
    directory. Use as a context manager, or call close().

    screen: the server's size; resources: X resources ("Xft.dpi: 192") in the
    server's resource database before anything starts on it."""

    def __init__(self, game, linger=None, screen=SCREEN, resources=None):
        self.game = game
        self.screen = screen
        self.resources = resources
        self.processes = []  # (what, Popen): ours to stop
        self.display = None
        self.launcher = None
        self.window = None
        self.stderr_path = os.path.join(game.root, "launcher.stderr")
        self.stdout_path = os.path.join(game.root, "launcher.stdout")
        try:
            self._start_display()
        except BaseException:
            self.close()
            raise
        # The command that starts the launcher, where not the launcher itself: a
        # wrapper that execs it (the process stays the launcher's).
        self.command = None
        env = dict(os.environ, DISPLAY=self.display, LAUNCHER_TEST_RECORDS=game.records)
        # The desktop's scale is each test's to choose.
        env.pop("GDK_SCALE", None)
        if linger is not None:
            env["LAUNCHER_TEST_LINGER"] = str(linger)
        self.launcher_env = env

    # --- the desktop

    def _start_display(self):
        # A server whose number turns out to be taken ends at once; another
        # number is then tried.
        for attempt in range(5):
            try:
                self._start_display_once(attempt)
                return
            except DisplayFailed as failure:
                sys.stderr.write("display start %d failed: %s\n" % (attempt + 1, failure))
                self._stop_processes()
                for log in ("xvfb_log", "openbox_log"):
                    if hasattr(self, log):
                        getattr(self, log).close()
        raise AssertionError("no X server with a window manager could be started")

    def _start_display_once(self, attempt):
        read_end, write_end = os.pipe()
        self.xvfb_log = open(os.path.join(self.game.root, "xvfb-%d.log" % attempt), "wb")
        # A number of our own choosing, which the server locks before it opens
        # any socket. Left to search for a free number, parallel servers probe
        # each other's sockets and can take down one another's; -displayfd
        # still tells when the server is ready. The server must not reset as
        # the probe below, its first client, leaves: a client that connects
        # while it resets (openbox, on a busy machine) is refused.
        number = random.SystemRandom().randrange(1000, 30000)
        xvfb = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.screen,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=self.xvfb_log, stderr=subprocess.STDOUT,
            start_new_session=True, preexec_fn=_die_with_harness)
        os.close(write_end)
        self.processes.append(("Xvfb", xvfb))
        reported = b""
        deadline = time.monotonic() + START_WAIT
        try:
            while not reported.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise DisplayFailed("Xvfb did not report its display")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise DisplayFailed("Xvfb ended before reporting its display: " + _read(self.xvfb_log.name))
                reported += chunk
        finally:
            os.close(read_end)
        self.display = ":" + reported.decode().strip()
        if self.display != ":%d" % number:
            raise DisplayFailed("Xvfb reported %s, not :%d" % (self.display, number))
        self.env = dict(os.environ, DISPLAY=self.display)
        try:
            wait_until(lambda: self.x("xprop", "-root", "_NET_SUPPORTED", check=False, status=True) == 0,
                       "the X server on %s to take clients" % self.display, timeout=10)
        except AssertionError as failure:
            raise DisplayFailed("%s; Xvfb: %s" % (failure, _read(self.xvfb_log.name)))

        self.openbox_log = open(os.path.join(self.game.root, "openbox-%d.log" % attempt), "wb")
        openbox = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=self.openbox_log,
                                   stderr=subprocess.STDOUT, start_new_session=True, preexec_fn=_die_with_harness)
        self.processes.append(("openbox", openbox))

        def managed():
            if openbox.poll() is not None:
                raise DisplayFailed("openbox on %s ended (%s): %s; Xvfb: %s" % (
                    self.display, openbox.returncode, _read(self.openbox_log.name), _read(self.xvfb_log.name)))
            return "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        wait_until(managed, "openbox to manage the screen", timeout=START_WAIT)
        # openbox names itself on the root window before it takes map requests,
        # and a window mapped in between is never managed. A probe window that
        # it has managed tells that it now does; a probe that slipped in
        # between is replaced by another.
        deadline = time.monotonic() + START_WAIT
        while not self._probe_managed():
            if time.monotonic() > deadline:
                raise DisplayFailed("openbox on %s manages no window" % self.display)
        if self.resources:
            # What xrdb does: the database is the root window's RESOURCE_MANAGER.
            # Set now that openbox holds the server, which would otherwise reset
            # when this last client leaves.
            self.x("xprop", "-root", "-format", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER",
                   self.resources.rstrip("\n") + "\n")

    def _probe_managed(self):
        probe = subprocess.Popen(["xmessage", "-name", "wm-probe", "probe"], env=self.env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        try:
            def state():
                ids = self.x("xdotool", "search", "--classname", "^wm-probe$", check=False).split()
                return ids and "window state" in self.x("xprop", "-id", ids[0], "WM_STATE", check=False)
            try:
                wait_until(state, "the probe window to be managed", timeout=2)
                return True
            except AssertionError:
                return False
        finally:
            probe.kill()
            probe.wait()

    def x(self, *command, check=True, status=False):
        """Runs an X tool on this session's display; returns its output (or,
        with status, its exit status)."""
        done = subprocess.run(command, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, timeout=30)
        if status:
            return done.returncode
        if check and done.returncode != 0:
            raise AssertionError("%s failed (%d): %s" % (" ".join(command), done.returncode, done.stderr))
        return done.stdout

    # --- the launcher

    def start(self, wait_for_window=True, catch_up=True):
        self.stderr_file = open(self.stderr_path, "wb")
        self.stdout_file = open(self.stdout_path, "wb")
        self.launcher = subprocess.Popen(self.command or [Config.launcher], cwd=self.game.path, env=self.launcher_env,
                                         stdout=self.stdout_file, stderr=self.stderr_file,
                                         start_new_session=True, preexec_fn=_die_with_harness)
        self.processes.append(("launcher", self.launcher))
        if wait_for_window:
            self.wait_for_window(catch_up)
        return self

    def find_windows(self, title, visible=True):
        args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + ["--name", "^%s$" % title]
        return [int(w) for w in self.x(*args, check=False).split()]

    def wait_for_window(self, catch_up=True):
        def shown():
            self.assert_running()
            windows = self.find_windows(WINDOW_TITLE)
            return windows[0] if windows else None
        self.window = wait_until(shown, "the launcher's window", timeout=START_WAIT)
        wait_until(lambda: self.wm_state() == "Normal", "the window to be in the Normal state")
        # Give it its first frame before anyone looks or clicks; a window that
        # never draws is for the tests of its look to report.
        try:
            wait_until(self.captions_drawn, "a first frame", timeout=5, interval=0.2)
        except AssertionError:
            pass
        # And its loop under way: its first frame is whole, and it takes input.
        if catch_up:
            self.wait_until_caught_up()
        return self.window

    def scale(self):
        """The window's scale, from its width."""
        return self.geometry().width / WINDOW_SIZE[0]

    def captions_drawn(self):
        """Whether the heading's yellow text shows where the window draws it."""
        scale = self.scale()
        return bool(self.window_shot().points_of(YELLOW, tuple(round(v * scale) for v in CAPTION_BOX)))

    def wait_until_caught_up(self, dismissing_reports=False):
        """Waits until the launcher has handled everything sent to it so far,
        and every program it started meanwhile has written its record.

        The launcher handles what comes in order, and a press on its picture,
        released a few pixels away, moves it by the pointer's travel: once it
        has moved, everything sent before the press has been handled. A press
        elsewhere on the picture moves it back. A report box drops the presses
        made while it is up or closing (it is modal); so a press not taken
        within a few seconds is followed by another, each with a travel twice
        the last, and the window's place tells which were taken. With
        dismissing_reports, each report box that shows meanwhile is dismissed:
        for reports that may come one after another, or close before they are
        seen."""
        scale = self.scale()
        at = [(round(x * scale), round(y * scale)) for x, y in UNDER_THE_PROGRAMS]
        step = 6  # in the screen's pixels, beyond a double-click's reach
        base = self.geometry().position
        travels = []

        def offset():
            position = self.geometry().position
            return position[0] - base[0], position[1] - base[1]

        def drag(point, travel):
            start = self.to_screen(point)
            self.press(point)
            self.move_pointer((start[0] + travel, start[1]))
            self.release()

        def taken():
            # The last press taken: the ones before it were taken or dropped.
            x, y = offset()
            return y == 0 and x % step == 0 and (x // step) & (1 << (len(travels) - 1)) != 0

        deadline = time.monotonic() + WAIT
        while True:
            if len(travels) < 4:
                travels.append(step << len(travels))
                drag(at[0], travels[-1])
            sent = time.monotonic()
            while not taken() and time.monotonic() < min(sent + 3, deadline):
                if dismissing_reports:
                    for report in self.reports():
                        self.dismiss_report(report)
                time.sleep(0.05)
            if taken():
                break
            if time.monotonic() >= deadline:
                raise AssertionError("timed out after %.0f s waiting for the launcher to take a press on its "
                                     "picture: it stands %r from %r after presses moving it by %r (state %s, "
                                     "reports %r)" % (WAIT, offset(), base, travels, self.wm_state(), self.reports()))
        drag(at[1], -offset()[0])
        wait_until(lambda: offset() == (0, 0), "the window to move back to %r" % (base,))
        wait_until(lambda: not self.game.unrecorded_programs(self.launcher.pid),
                   "the programs started to write their records")

    def wait_until_report_caught_up(self, report):
        """Waits until the launcher has handled everything sent to it so far
        while a report is up, when presses on the main window are dropped.
        The report is moved off the main window: the part of the main window
        it uncovers keeps the report's pixels until the launcher draws it
        again, which it does after what was sent before the move."""
        main, g = self.geometry(), self.geometry(report)
        if g.x >= main.x + main.width or g.y >= main.y + main.height or g.x + g.width <= main.x or g.y + g.height <= main.y:
            # Moved off before: over the main window again first, where the
            # server carries its pixels along.
            shown = self.screenshot().crop(g.x, g.y, g.width, g.height)
            self.x("xdotool", "windowmove", "--sync", str(report), str(main.x + 20), str(main.y + 20))
            g = wait_until(lambda: self.geometry(report).x != g.x and self.geometry(report), "the report moved back")
            wait_until(lambda: self.screenshot().crop(g.x, g.y, g.width, g.height).mean_difference(shown) < 1,
                       "the report over the main window")
        left, top = max(main.x, g.x), max(main.y, g.y)
        right, bottom = min(main.x + main.width, g.x + g.width), min(main.y + main.height, g.y + g.height)
        covered = self.screenshot().crop(left, top, right - left, bottom - top)
        self.x("xdotool", "windowmove", "--sync", str(report), "0", str(main.y + main.height + 30))
        wait_until(lambda: self.screenshot().crop(left, top, right - left, bottom - top).mean_difference(covered) > 4,
                   "the main window drawn again where the report was")

    def assert_running(self):
        if self.launcher.poll() is not None:
            raise AssertionError("the launcher ended (exit status %s); stderr:\n%s"
                                 % (self.launcher.returncode, self.stderr()))

    def running(self):
        return self.launcher.poll() is None

    def wait_for_exit(self, what="the launcher to end"):
        try:
            wait_until(lambda: not self.running(), what)
        except AssertionError as error:
            raise AssertionError("%s; %s; stderr so far:\n%s%s" % (error, self.desktop_state(), self.stderr(),
                                                                 self.stacks())) from None
        if self.launcher.returncode != 0:
            # Printed only with a failing test's output, should it not expect this end.
            sys.stderr.write("the launcher ended with status %s; stderr:\n%s\n" % (self.launcher.returncode, self.stderr()))
        return self.launcher.returncode

    def desktop_state(self):
        """What the desktop shows of the window, for a failure's message."""
        windows = self.find_windows(WINDOW_TITLE, visible=False)
        active = self.x("xprop", "-root", "_NET_ACTIVE_WINDOW", check=False).strip()
        focus = self.x("xdotool", "getwindowfocus", check=False).strip()
        return "windows %s (%s), %s, input focus %s, reports %r" % (
            windows, ", ".join("%s" % self.wm_state(w) for w in windows), active, focus, self.reports())

    def stacks(self):
        """Where each of a launcher's threads stands, where gdb is at hand."""
        if shutil.which("gdb") is None:
            return ""
        try:
            run = subprocess.run(["gdb", "-batch", "-p", str(self.launcher.pid), "-ex", "thread apply all bt"],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60)
        except (OSError, subprocess.TimeoutExpired):
            return ""
        return "\nthreads:\n" + run.stdout

    def stderr(self):
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    # --- looking at the window

    def geometry(self, window=None):
        out = self.x("xwininfo", "-id", str(window or self.window))
        values = {}
        for line in out.splitlines():
            if ":" in line:
                key, _, value = line.strip().partition(":")
                values[key] = value.strip()
        return Geometry(int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                        int(values["Width"]), int(values["Height"]), values["Map State"])

    def wm_state(self, window=None):
        out = self.x("xprop", "-id", str(window or self.window), "WM_STATE", check=False)
        for line in out.splitlines():
            if "window state:" in line:
                return line.split(":", 1)[1].strip()
        return None

    def prop(self, name, window=None):
        return self.x("xprop", "-id", str(window or self.window), name, check=False).strip()

    def screenshot(self):
        return Image.from_ppm(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                             env=self.env, check=True, stdout=subprocess.PIPE,
                                             timeout=30).stdout)

    def window_shot(self):
        g = self.geometry()
        return self.screenshot().crop(g.x, g.y, g.width, g.height)

    # --- the pointer

    def to_screen(self, point):
        g = self.geometry()
        return g.x + point[0], g.y + point[1]

    def pointer_to(self, screen_point):
        # Twice, a pixel apart: after a drag that ended elsewhere the first jump
        # can arrive with a stale position.
        sx, sy = screen_point
        self.x("xdotool", "mousemove", str(sx + 1), str(sy))
        self.x("xdotool", "mousemove", str(sx), str(sy))

    def click(self, point, button=1):
        """A press and release at a window point."""
        self.pointer_to(self.to_screen(point))
        self.x("xdotool", "click", str(button))

    def press(self, point, button=1):
        self.pointer_to(self.to_screen(point))
        self.x("xdotool", "mousedown", str(button))

    def move_pointer(self, screen_point):
        self.x("xdotool", "mousemove", str(screen_point[0]), str(screen_point[1]))

    def release(self, button=1):
        self.x("xdotool", "mouseup", str(button))

    def drag(self, point, travel, button=1, steps=4):
        """Press at a window point, move by travel (in steps), release."""
        start = self.to_screen(point)
        self.press(point, button)
        for i in range(1, steps + 1):
            self.move_pointer((start[0] + travel[0] * i // steps, start[1] + travel[1] * i // steps))
        self.release(button)

    def step_routine(self, times=1):
        """Clicks ExitSet, moving on by that many launch routines."""
        for i in range(times):
            self.click(EXITSET_POINTS[i % 2])

    def restore(self):
        self.x("xdotool", "windowactivate", "--sync", str(self.window))
        wait_until(lambda: self.wm_state() == "Normal" and self.geometry().map_state == "IsViewable",
                   "the window to be restored")
        self.wait_until_caught_up()

    # --- the run-time error report

    def managed_windows(self, title):
        """The windows openbox manages (shown, or minimised) by this title. The
        report's title is typed in a way xdotool cannot read, so the names come
        from xprop."""
        out = self.x("xprop", "-root", "_NET_CLIENT_LIST", check=False)
        found = []
        for window in out.partition("#")[2].replace(",", " ").split():
            name = self.x("xprop", "-id", window, "_NET_WM_NAME", "WM_NAME", check=False)
            if ('= "%s"' % title) in name:
                found.append(int(window, 16))
        return found

    def reports(self):
        return self.managed_windows(REPORT_TITLE)

    def wait_for_report(self):
        def shown():
            self.assert_running()
            windows = self.reports()
            return windows[0] if windows else None
        return wait_until(shown, "the run-time error report")

    def dismiss_report(self, report):
        """Return on the report; then, should that not close it, focus it and press
        Return; then click its OK button, at the bottom middle."""
        gone = lambda: report not in self.reports()
        attempts = [
            # The box may close on the key press itself, before xdotool lets go of
            # the key; a Return left held would then repeat into the launcher.
            lambda: (self.x("xdotool", "key", "--window", str(report), "Return", check=False),
                     self.x("xdotool", "keyup", "Return", check=False)),
            lambda: (self.x("xdotool", "windowactivate", "--sync", str(report), check=False),
                     self.x("xdotool", "key", "Return")),
        ]
        def click_button():
            # The report's OK sits at its foot, in the middle, as large as the
            # window's scale makes it: 14 pixels below a button 26 high at 96 dpi.
            g = self.geometry(report)
            scale = self.geometry().width / WINDOW_SIZE[0] if self.window else 1
            self.pointer_to((g.x + g.width // 2, g.y + g.height - round(27 * scale)))
            self.x("xdotool", "click", "1")
        attempts.append(click_button)
        for attempt in attempts:
            attempt()
            try:
                wait_until(gone, "the report to close", timeout=3)
                return
            except AssertionError:
                pass
        raise AssertionError("the report would not close")

    # --- the end

    def _stop_processes(self):
        # The launcher first, then openbox, then the X server.
        for what, process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=5)
        self.processes = []

    def close(self):
        self._stop_processes()
        self.game.stop_programs()
        for f in ("stderr_file", "stdout_file", "openbox_log", "xvfb_log"):
            if hasattr(self, f):
                getattr(self, f).close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class TestCase(unittest.TestCase):
    """Makes game directories and sessions that are cleaned up after the test;
    another suite names its own kinds of them."""

    game_dir = GameDir
    session_type = Session

    def game(self, programs=(), savedata=True):
        game = self.game_dir(savedata=savedata)
        self.addCleanup(game.remove)
        for name in programs:
            game.add_program(name)
        return game

    def session(self, game, start=True, **kwargs):
        session = self.session_type(game, **kwargs)
        self.addCleanup(self._close, session)
        if start:
            session.start()
        return session

    def _close(self, session):
        # What the launcher said, for whoever reads a failure.
        if session.launcher is not None:
            text = session.stderr()
            if text:
                sys.stderr.write("--- launcher stderr ---\n" + text + "\n")
        session.close()

    def assertReportOnStderr(self, s, number, message=None):
        """Waits for run-time error `number` on the launcher's stderr, with
        `message` as its message when given; returns all of stderr."""
        wait_until(lambda: "Run-time error '%d':" % number in s.stderr(), "the report on stderr")
        text = s.stderr()
        if message is not None:
            self.assertIn("Run-time error '%d':\n\n%s\n\n" % (number, message), text)
        return text

    def assertRecordedStart(self, record, game, file_name):
        """A record shows the program file_name started, with no arguments, in
        the game directory."""
        self.assertEqual(os.path.realpath(record["cwd"]), os.path.realpath(game.path), record)
        self.assertEqual(os.path.realpath(os.path.join(record["cwd"], record["program"])),
                         os.path.realpath(game.file(file_name)), record)
        self.assertEqual(record["argc"], "1", record)

    def assertLabelsStartInOrder(self, s, game, expected):
        """Under "Just launch", a click on each label place starts the expected
        program file, one each; clicks that are no label click (the places after
        the last label, right and middle clicks, a press released elsewhere)
        start nothing and move nothing."""
        for k, file_name in enumerate(expected):
            s.click(label_point(k))
            records = game.wait_for_records(k + 1, "a start from label %d (%s)" % (k, file_name))
            self.assertEqual(len(records), k + 1, "label %d started more than one program" % k)
            self.assertRecordedStart(records[-1], game, file_name)
        self.assertEqual(s.wm_state(), "Normal")

        s.click(label_point(len(expected)))
        s.click(label_point(len(expected) + 1))
        s.click(label_point(0), button=3)
        s.click(label_point(1), button=2)
        position = s.geometry().position
        s.press(label_point(2))
        s.pointer_to(s.to_screen(BACKGROUND_POINTS[0]))
        s.release()
        s.wait_until_caught_up()
        self.assertEqual(s.geometry().position, position, "a press on a label moved the window")
        self.assertEqual(len(game.records_list()), len(expected), "a click that is no label click started a program")
        # The labels work on.
        s.click(label_point(3))
        game.wait_for_records(len(expected) + 1)
        s.wait_until_caught_up()
        records = game.records_list()
        self.assertEqual(len(records), len(expected) + 1)
        self.assertRecordedStart(records[-1], game, expected[3])
