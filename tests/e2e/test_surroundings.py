"""The launcher among hostile surroundings: with no display to open it ends at
once and says which display it tried; the end of the session (termination,
hang-up, the desktop's close request) ends it as EXIT does, also while a
run-time error report holds it; a standard error that nobody reads any more
loses the report's line, and the report box still comes."""

import ctypes
import os
import signal
import subprocess
import tempfile

import harness
from harness import label_point


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(display_name, window):
    """What a taskbar's close button does: asks the window manager, through
    _NET_CLOSE_WINDOW on the root window, to close the window; openbox passes
    it on as WM_DELETE_WINDOW."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(display_name.encode())
    if not display:
        raise AssertionError("cannot open %s to send the close request" % display_name)
    event = _Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = xlib.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
    event.xclient.format = 32
    event.xclient.data[1] = 2  # from a pager or taskbar
    substructure = (1 << 19) | (1 << 20)  # SubstructureNotifyMask | SubstructureRedirectMask
    xlib.XSendEvent(display, xlib.XDefaultRootWindow(display), 0, substructure, ctypes.byref(event))
    xlib.XFlush(display)
    xlib.XCloseDisplay(display)


def process_group(leader):
    """The processes still in the launcher's group (it leads a session of its own;
    the programs it starts lead their own)."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry, "rb") as stat:
                    # Bytes: a process's name may be any, cut anywhere.
                    fields = stat.read().rsplit(b")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == leader and fields[0] != b"Z":
                found.append(int(entry))
    return found


# Each way the session can end the launcher.
ENDINGS = {
    "termination": lambda s: os.kill(s.launcher.pid, signal.SIGTERM),
    "hang-up": lambda s: os.kill(s.launcher.pid, signal.SIGHUP),
    "close request": lambda s: request_close(s.display, s.window),
}


class NoDisplayTest(harness.TestCase):
    # Environment changes over the harness's own environment (None removes),
    # the display named in the line, and the drivers SDL says it tried.
    CASES = [
        ({"DISPLAY": None}, "DISPLAY not set", "x11"),
        ({"DISPLAY": ":9999"}, 'DISPLAY=":9999"', "x11"),
        ({"DISPLAY": "garbage"}, 'DISPLAY="garbage"', "x11"),
        ({"DISPLAY": "\x1b[31m:7\n"}, 'DISPLAY="?[31m:7?"', "x11"),
        # Drivers that show nothing are not taken, even when asked for; display
        # drivers asked for are.
        ({"DISPLAY": None, "SDL_VIDEODRIVER": "offscreen"}, "DISPLAY not set", "x11"),
        ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "dummy,offscreen"}, 'DISPLAY=":9999"', "x11"),
        ({"DISPLAY": ":9999", "SDL_VIDEODRIVER": "dummy,wayland", "XDG_RUNTIME_DIR": "<empty directory>"},
         'DISPLAY=":9999"', "wayland"),
        # A runtime directory without a compositor: Wayland is tried too.
        ({"DISPLAY": None, "XDG_RUNTIME_DIR": "<empty directory>"}, "WAYLAND_DISPLAY not set", "x11,wayland"),
        ({"DISPLAY": None, "WAYLAND_DISPLAY": "wayland-9", "XDG_RUNTIME_DIR": "<empty directory>"},
         'WAYLAND_DISPLAY="wayland-9"', "x11,wayland"),
    ]

    def test_without_a_display_it_ends_at_once_naming_the_display_tried(self):
        game = self.game(["Game.exe"])
        game.add_file("Savedata/Default1.msn")
        before = sorted(os.walk(game.path))
        runtime_directory = tempfile.mkdtemp(prefix="launcher-runtime-")
        self.addCleanup(os.rmdir, runtime_directory)
        for changes, named, tried in self.CASES:
            with self.subTest(changes=changes):
                env = dict(os.environ)
                for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"):
                    env.pop(name, None)
                for name, value in changes.items():
                    if value is not None:
                        env[name] = runtime_directory if value == "<empty directory>" else value
                done = subprocess.run([harness.Config.launcher], cwd=game.path, env=env, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, timeout=harness.WAIT, start_new_session=True)
                lines = done.stderr.decode(errors="replace").splitlines()
                self.assertNotEqual(done.returncode, 0)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("~OXRProgMan: cannot open a display"), lines)
                self.assertIn(named, lines[0])
                self.assertTrue(lines[0].endswith(": %s not available" % tried), lines)
                self.assertEqual(done.stdout, b"")
        self.assertEqual(sorted(os.walk(game.path)), before)


class SessionEndTest(harness.TestCase):
    def end_and_check(self, s, ending):
        leader = s.launcher.pid
        ENDINGS[ending](s)
        self.assertEqual(s.wait_for_exit("the launcher to end on " + ending), 0)
        harness.wait_until(lambda: process_group(leader) == [], "every process of the launcher to end")
        self.assertEqual(s.reports(), [])
        self.assertEqual(s.find_windows(harness.WINDOW_TITLE, visible=False), [])

    def test_the_session_ends_it_as_exit_does(self):
        for ending in ENDINGS:
            with self.subTest(ending=ending):
                game = self.game(["Game.exe"])
                with harness.Session(game) as s:
                    s.start()
                    self.end_and_check(s, ending)

    def test_the_session_ends_it_while_a_report_is_up(self):
        for ending in ENDINGS:
            with self.subTest(ending=ending):
                game = self.game(["Game.exe", "Gone.exe"])
                game.add_file("Savedata/Default1.msn")
                with harness.Session(game) as s:
                    s.start()
                    os.remove(game.file("Gone.exe"))
                    s.click(label_point(1))
                    s.wait_for_report()
                    harness.wait_until(lambda: "Run-time error '53':" in s.stderr(), "the report on stderr")
                    self.end_and_check(s, ending)
                    self.assertTrue(os.path.exists(game.file("Savedata/Default1.msn")))
                    self.assertEqual(game.records_list(), [])


def start_with_closed_stderr(s):
    """Starts the launcher of a session with its standard error a pipe whose
    reader has gone, as when the terminal or the program that started it has."""
    open(s.stderr_path, "wb").close()  # nothing reaches it
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        s.launcher = subprocess.Popen([harness.Config.launcher], cwd=s.game.path, env=s.launcher_env,
                                      stdout=subprocess.DEVNULL, stderr=write_end, start_new_session=True,
                                      preexec_fn=harness._die_with_harness)
    finally:
        os.close(write_end)
    s.processes.append(("launcher", s.launcher))


class ClosedStderrTest(harness.TestCase):
    def test_a_report_comes_with_stderr_closed(self):
        nowhere_fonts = '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n'
        for case in ("a failed start", "no font"):
            with self.subTest(case=case):
                game = self.game(["Game.exe", "Gone.exe"])
                s = self.session(game, start=False)
                if case == "no font":
                    nowhere = os.path.join(game.root, "no fonts")
                    os.mkdir(nowhere)
                    configuration = os.path.join(game.root, "fonts.conf")
                    with open(configuration, "w") as out:
                        out.write(nowhere_fonts)
                    s.launcher_env = dict(s.launcher_env, FONTCONFIG_FILE=configuration, HOME=nowhere,
                                          XDG_DATA_HOME="", XDG_DATA_DIRS=nowhere)
                start_with_closed_stderr(s)
                if case == "a failed start":
                    s.wait_for_window()
                    os.remove(game.file("Gone.exe"))
                    s.click(label_point(1))
                box = s.wait_for_report()
                self.assertTrue(s.running())
                s.dismiss_report(box)
                if case == "a failed start":
                    # The launcher goes on after the report, as ever.
                    s.click(label_point(0))
                    self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")
                    self.assertTrue(s.running())
                else:
                    self.assertEqual(s.wait_for_exit(), 1)


if __name__ == "__main__":
    harness.main()
