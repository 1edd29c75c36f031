"""What a screen reader finds, over AT-SPI on a session bus of the test's own
(it runs itself under dbus-run-session): the launcher's application by its
process id, its window and one child per label in the focus order, their
roles, names, states and places on the screen at scale 1 and 2; the default
actions, which do what a click does; the events as the focus moves and the
launch routine's caption changes. The launcher sets up only once the session
bus says accessibility is on (the tests turn it on first): while it is off,
nothing is loaded until it comes on; a screen reader hears the window and its
focus as it appears, or as accessibility comes on. Without a bus
the launcher says nothing and works as before, loading none of the
accessibility libraries."""

import ctypes
import json
import os
import signal
import subprocess
import sys
import tempfile

from own_bus import run_on_own_bus

run_on_own_bus("launcher-a11y-")

import harness
from harness import CAPTION_BOX, CLEANUP_BOX, EXIT_AT, EXIT_POINT, EXITSET_AT, MINIMISE_AT

try:
    import pyatspi
    from gi.repository import Gio, GLib
except ImportError:  # the system's Python has it (python3-pyatspi)
    print("skipped: needs pyatspi", file=sys.stderr)
    sys.exit(77)

CLEANUP = 'Delete "Default.msn" files from "Savedata"'
ROUTINE = "Current launch routine:"


def pump():
    """Delivers the AT-SPI events that have come."""
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def registered_application(pid):
    """The accessible application of process `pid` on the accessibility bus, or None."""
    pump()
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except GLib.Error:
            pass
    return None


def application_of(pid):
    """The accessible application of process `pid`, once it has registered."""
    return harness.wait_until(lambda: registered_application(pid),
                              "the launcher's application on the accessibility bus", interval=0.2)


def set_status(**properties):
    """Sets the accessibility service's status properties on the session bus,
    as a desktop's settings or a starting screen reader set them."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name, on in properties.items():
        session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                          GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", on))), None,
                          Gio.DBusCallFlags.NONE, 5000, None)


def atk_loaded(pid):
    with open("/proc/%d/maps" % pid) as maps:
        loaded = maps.read()
    return "libatk" in loaded or "libgobject" in loaded


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def states(accessible):
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


class RawCall:
    """A call to an object of the launcher straight over the accessibility bus,
    whose answer is waited for later: pyatspi's own calls block."""

    def __init__(self, pid, accessible, interface, method, arguments, answer):
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        name = self._name_of(pid)
        self.answer = None
        self.bus.call(name, accessible.path, interface, method, arguments, GLib.VariantType(answer),
                      Gio.DBusCallFlags.NONE, 60000, None, self._answered, None)
        # The bus takes a connection's messages in order: once it has answered
        # one to itself, it has passed the call on to the launcher.
        self._call("GetId", None, "(s)")

    def _call(self, method, arguments, answer):
        return self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                                  arguments, GLib.VariantType(answer), Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def _name_of(self, pid):
        for name in self._call("ListNames", None, "(as)")[0]:
            if name.startswith(":") and self._call("GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)),
                                                   "(u)")[0] == pid:
                return name
        raise AssertionError("the launcher is not on the accessibility bus")

    def _answered(self, bus, result, _):
        self.answer = bus.call_finish(result).unpack()

    def wait(self):
        def answered():
            pump()
            return self.answer is not None
        harness.wait_until(answered, "the launcher's answer")
        return self.answer


class Events:
    """AT-SPI events of some kinds, as they come from the launcher."""

    def __init__(self, test, *kinds):
        self.seen = []
        self.kinds = kinds
        for kind in kinds:
            pyatspi.Registry.registerEventListener(self._on, kind)
        test.addCleanup(self.close)

    def _on(self, event):
        try:
            self.seen.append((event.type, event.source.name, event.detail1))
        except GLib.Error:
            pass

    def wait_for(self, wanted, what):
        def found():
            pump()
            return wanted in self.seen
        return harness.wait_until(found, what + " (seen: %r)" % (self.seen,))

    def close(self):
        for kind in self.kinds:
            pyatspi.Registry.deregisterEventListener(self._on, kind)


class KeyListener:
    """A screen reader's key listener in a process of its own
    (key_listener.py), which takes the keys it is told to."""

    SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "key_listener.py")

    def __init__(self, test, takes):
        handle, self.record = tempfile.mkstemp(prefix="launcher-keys-", suffix=".jsonl")
        os.close(handle)
        test.addCleanup(os.unlink, self.record)
        self.process = subprocess.Popen([sys.executable, self.SCRIPT, takes, self.record],
                                        stdout=subprocess.PIPE, text=True)
        test.addCleanup(self.process.wait)
        test.addCleanup(self.end)
        line = self.process.stdout.readline().strip()
        test.assertEqual(line, "ready")

    def end(self):
        if self.process.poll() is None:
            os.kill(self.process.pid, signal.SIGCONT)
            self.process.kill()
            self.process.wait()
        self.process.stdout.close()

    def offered(self):
        with open(self.record) as lines:
            return [json.loads(line) for line in lines if line.endswith("\n")]

    def wait_listening(self, s):
        """Until the launcher offers it keys: a key the launcher has no use for
        is pressed until it arrives."""
        def arrived():
            s.x("xdotool", "key", "x")
            return any(key["name"] == "x" for key in self.offered())
        harness.wait_until(arrived, "the launcher to offer keys to the listener", interval=0.3)

    def remove(self):
        os.kill(self.process.pid, signal.SIGUSR1)
        assert self.process.stdout.readline().strip() == "removed"


def keycode(display, keysym_name):
    """The X server's code of a key, as the launcher's X event carries it."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    try:
        keysym = x11.XStringToKeysym(keysym_name.encode())
        return keysym, x11.XKeysymToKeycode(connection, keysym)
    finally:
        x11.XCloseDisplay(connection)


def focused_names(frame):
    return [frame[i].name for i in range(frame.childCount) if "focused" in states(frame[i])]


class AccessibilityTest(harness.TestCase):
    def setUp(self):
        set_status(IsEnabled=True, ScreenReaderEnabled=False)

    def frame_of(self, s):
        app = application_of(s.launcher.pid)
        self.assertEqual(app.getRole(), pyatspi.ROLE_APPLICATION)
        self.assertEqual(app.childCount, 1)
        frame = app[0]
        self.assertEqual((frame.getRole(), frame.name), (pyatspi.ROLE_FRAME, harness.WINDOW_TITLE))
        return frame

    def check_tree(self, s, scale):
        frame = self.frame_of(s)
        g = s.geometry()
        self.assertEqual(extents(frame), (g.x, g.y, g.width, g.height))

        def screen(x, y, width, height):
            return g.x + round(x * scale), g.y + round(y * scale), round(width * scale), round(height * scale)

        children = [frame[i] for i in range(frame.childCount)]
        rows = [(c.getRole(), c.name) for c in children]
        self.assertEqual(rows, [
            (pyatspi.ROLE_PUSH_BUTTON, "Game"),
            (pyatspi.ROLE_PUSH_BUTTON, "Setup"),
            (pyatspi.ROLE_LABEL, ROUTINE),
            (pyatspi.ROLE_PUSH_BUTTON, "Minimise on launch"),
            (pyatspi.ROLE_PUSH_BUTTON, CLEANUP),
            (pyatspi.ROLE_PUSH_BUTTON, "Minimise"),
            (pyatspi.ROLE_PUSH_BUTTON, "EXIT"),
        ])
        # Fixed boxes exactly; auto-sized ones from their corner, their size
        # being the fonts' (larger at scale 2, where text is rendered larger).
        self.assertEqual(extents(children[2]), screen(*CAPTION_BOX))
        self.assertEqual(extents(children[4]), screen(*CLEANUP_BOX))
        # A program label's corner from its place in twips, as the window rounds it.
        programs = [(g.x + round(240 * scale / 15), g.y + round((750 + 500 * k) * scale / 15)) for k in range(2)]
        fixed = [screen(*corner, 0, 0)[:2] for corner in (EXITSET_AT, MINIMISE_AT, EXIT_AT)]
        for child, corner in zip([children[0], children[1], children[3], children[5], children[6]], programs + fixed):
            x, y, width, height = extents(child)
            self.assertEqual((x, y), corner, child.name)
            self.assertTrue(10 * scale < width < 260 * scale and 8 * scale < height < 50 * scale, (child.name, width))
            self.assertLessEqual(x + width, g.x + g.width)
            self.assertLessEqual(y + height, g.y + g.height)
        for index, child in enumerate(children):
            self.assertEqual(child.getIndexInParent(), index)
            self.assertEqual(child.parent.name, harness.WINDOW_TITLE)
            acts = child.getRole() == pyatspi.ROLE_PUSH_BUTTON
            self.assertEqual("focusable" in states(child), acts, child.name)
            self.assertEqual(child.queryAction().nActions if acts else 0, 1 if acts else 0)
        self.assertNotIn("Action", pyatspi.listInterfaces(children[2]))
        # The heading is the routine's label, and labels nothing else.
        def relations(accessible):
            return [(r.getRelationType(), [r.getTarget(i).name for i in range(r.getNTargets())])
                    for r in accessible.getRelationSet()]
        self.assertEqual(relations(children[3]), [(pyatspi.RELATION_LABELLED_BY, [ROUTINE])])
        self.assertEqual(relations(children[2]), [(pyatspi.RELATION_LABEL_FOR, ["Minimise on launch"])])
        for child in children[:2] + children[4:]:
            self.assertEqual(relations(child), [], child.name)
        # A fresh window's focus is on the first label; the window has it.
        self.assertIn("focused", states(children[0]))
        self.assertEqual([c.name for c in children if "focused" in states(c)], ["Game"])
        self.assertIn("active", states(frame))
        # The child at a label's centre is that label.
        x, y, width, height = extents(children[4])
        hit = frame.queryComponent().getAccessibleAtPoint(x + width // 2, y + height // 2, pyatspi.DESKTOP_COORDS)
        self.assertEqual(hit.name, CLEANUP)
        return frame

    def test_tree_roles_names_states_and_places(self):
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game)
        self.check_tree(s, 1)
        self.assertEqual(s.stderr(), "")

    def test_tree_at_scale_2(self):
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game, screen=(1920, 1200), resources="Xft.dpi: 192")
        self.assertEqual(s.geometry().width, 1580)
        self.check_tree(s, 2)

    def test_a_report_is_an_alert_and_presses_under_it_are_refused_as_they_arrive(self):
        game = self.game(["Game.exe", "Setup.exe"], savedata=False)
        s = self.session(game)
        frame = self.frame_of(s)
        events = Events(self, "object:state-changed:showing", "object:state-changed:focused")
        s.click(harness.CLEANUP_POINT)
        report = s.wait_for_report()
        app = application_of(s.launcher.pid)
        harness.wait_until(lambda: app.childCount == 2, "the report beside the window")
        alert = app[1]
        self.assertEqual((alert.getRole(), alert.name), (pyatspi.ROLE_ALERT, harness.REPORT_TITLE))
        self.assertEqual([(c.getRole(), c.name.split("\n")[0]) for c in alert],
                         [(pyatspi.ROLE_LABEL, "Run-time error '76':"), (pyatspi.ROLE_PUSH_BUTTON, "OK")])
        self.assertIn("Path not found", alert[0].name)
        harness.wait_until(lambda: "focused" in states(alert[1]), "OK focused")
        events.wait_for(("object:state-changed:showing", harness.REPORT_TITLE, 1), "the report announced")
        g = s.geometry(report)
        x, y, width, height = extents(alert[1])
        self.assertTrue(g.x <= x and x + width <= g.x + g.width and g.y <= y and y + height <= g.y + g.height)

        # The window answers while it is up (how soon is the benchmark's), and
        # 300 presses of a program and one of EXIT are each refused as it comes
        # (the bridge answers each before it asks for the action).
        self.assertEqual(frame.name, harness.WINDOW_TITLE)
        program, exit_label = frame[0], frame[frame.childCount - 1]
        self.assertEqual(exit_label.name, "EXIT")
        for _ in range(300):
            program.queryAction().doAction(0)
        exit_label.queryAction().doAction(0)
        self.assertEqual(frame.name, harness.WINDOW_TITLE)
        # OK's action closes it; nothing of what was pressed under it follows.
        self.assertTrue(alert[1].queryAction().doAction(0))
        harness.wait_until(lambda: report not in s.reports(), "OK's action to close the report")
        harness.wait_until(lambda: app.childCount == 1, "the report gone from the tree")
        s.wait_until_caught_up()
        self.assertEqual(game.records_list(), [])
        self.assertTrue(s.running())
        # A press after it acts.
        self.assertTrue(program.queryAction().doAction(0))
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Game.exe")

    def test_actions_do_what_a_click_does_and_changes_are_signalled(self):
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game)
        frame = self.frame_of(s)
        events = Events(self, "object:state-changed:focused", "object:property-change:accessible-name",
                        "window:activate", "window:deactivate")

        # The routine cycles, and its name changes with an event.
        routine = frame[3]
        action = routine.queryAction()
        self.assertEqual(action.getName(0), "click")
        self.assertTrue(action.doAction(0))
        events.wait_for(("object:property-change:accessible-name", "Just launch", 0), "the routine's new name")
        self.assertEqual(routine.name, "Just launch")

        # A program label's action starts its program, under the routine chosen.
        self.assertTrue(frame[1].queryAction().doAction(0))
        records = game.wait_for_records(1, "the start from Setup's action")
        self.assertRecordedStart(records[0], game, "Setup.exe")
        s.wait_until_caught_up()
        self.assertEqual(s.wm_state(), "Normal", "Just launch keeps the window")

        # Tab moves the focus to the next label; the screen reader hears it.
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        s.x("xdotool", "key", "Tab")
        events.wait_for(("object:state-changed:focused", "Setup", 1), "the focus on Setup")
        self.assertIn(("object:state-changed:focused", "Game", 0), events.seen)
        self.assertIn("focused", states(frame[1]))

        # The cleanup with no Savedata reports, as a click does, and goes on.
        os.rmdir(game.file("Savedata"))
        self.assertTrue(frame[4].queryAction().doAction(0))
        report = s.wait_for_report()
        self.assertReportOnStderr(s, 76)
        # An action asked for while the report is up is refused, not kept for later.
        refused = RawCall(s.launcher.pid, routine, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (0,)),
                          "(b)")
        s.dismiss_report(report)
        refused.wait()  # the bridge answers before the action is carried out, or not
        # The loop serves the screen readers' requests before it takes a press.
        s.wait_until_caught_up()
        self.assertEqual(routine.name, "Just launch")
        self.assertEqual(s.reports(), [])
        # One after it is taken.
        self.assertTrue(routine.queryAction().doAction(0))
        events.wait_for(("object:property-change:accessible-name", "Exit on launch", 0), "the routine cycled again")
        self.assertTrue(routine.queryAction().doAction(0))
        events.wait_for(("object:property-change:accessible-name", "Minimise on launch", 0), "back at the first")

        # Minimise's action minimises; the window's losing and regaining the
        # focus is heard.
        self.assertTrue(frame[5].queryAction().doAction(0))
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window minimised")
        events.wait_for(("window:deactivate", harness.WINDOW_TITLE, 0), "the window's deactivation")
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        events.wait_for(("window:activate", harness.WINDOW_TITLE, 0), "the window's activation")
        harness.wait_until(lambda: "active" in states(frame), "the frame active again")

        # EXIT's action ends the launcher.
        self.assertTrue(frame[6].queryAction().doAction(0))
        self.assertEqual(s.wait_for_exit(), 0)

    def test_key_listeners_hear_every_key_first_and_what_they_take_does_nothing(self):
        game = self.game(["Game.exe", "Setup.exe"])
        for k in range(3):
            game.add_file("Savedata/Default%d.msn" % k)
        s = self.session(game)
        frame = self.frame_of(s)
        s.step_routine()  # Just launch: the window stays for the next row
        s.x("xdotool", "windowactivate", "--sync", str(s.window))

        def key(*names):
            s.x("xdotool", "key", *names)

        def focus_on(name, what):
            harness.wait_until(lambda: focused_names(frame) == [name], what + " (focus on %r)" % (focused_names(frame),))

        def stays(name, started, what):
            s.wait_until_caught_up()
            self.assertEqual(focused_names(frame), [name], what)
            self.assertEqual(len(game.records_list()), started, what)

        # None listens: keys act.
        key("Tab")
        focus_on("Setup", "Tab with no listener")
        key("shift+Tab")
        focus_on("Game", "Shift+Tab with no listener")

        # One that takes every key: nothing acts, each key is offered as the X
        # server told it, a release only after its press. On the cleanup,
        # Insert+Space (a screen reader's preferences) deletes nothing.
        key("Tab", "Tab", "Tab")
        focus_on(CLEANUP, "three Tabs to the cleanup")
        taking = KeyListener(self, "all")
        taking.wait_listening(s)
        for keys in (["Tab"], ["Return"], ["KP_Enter"], ["space"], ["Insert+space"], ["shift+Tab"]):
            key(*keys)
        stays(CLEANUP, 0, "keys taken")
        self.assertEqual(len(os.listdir(game.file("Savedata"))), 3)
        offered = taking.offered()
        presses = [k for k in offered if k["press"]]
        for name, keysym_name, state in [("Tab", "Tab", 0), ("KP_Enter", "KP_Enter", 0), ("space", "space", 0),
                                         ("Insert", "Insert", 0), ("ISO_Left_Tab", "ISO_Left_Tab", 1)]:
            keysym, code = keycode(s.display, keysym_name)
            found = [k for k in presses if k["name"] == name]
            self.assertTrue(found, "%s not offered: %r" % (name, [k["name"] for k in presses]))
            self.assertEqual((found[0]["keysym"], found[0]["keycode"], found[0]["state"] & 0xff), (keysym, code, state))
            self.assertGreater(found[0]["time"], 0)
        # Each release after its press, and each press released (the probe's
        # first press may have come before the listener).
        held = {}
        for k in offered[[k["press"] for k in offered].index(True):]:
            if k["press"]:
                held[k["keycode"]] = True
            else:
                self.assertTrue(held.pop(k["keycode"], False), "a release offered without its press: %r" % (k,))
        self.assertEqual(held, {}, "presses offered without their releases")
        # A key pressed while another window had the keyboard, released in
        # this one: the listener never saw its press, and is not offered the release.
        before = len(taking.offered())
        s.x("xdotool", "windowminimize", "--sync", str(s.window))
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window minimised")
        s.x("xdotool", "keydown", "a")
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        harness.wait_until(lambda: "active" in states(frame), "the frame active again")
        s.x("xdotool", "keyup", "a")
        taking.wait_listening(s)
        self.assertNotIn(keycode(s.display, "a")[1], [k["keycode"] for k in taking.offered()[before:]],
                         "a release offered without its press")
        # Removed: keys act again.
        taking.remove()
        harness.wait_until(lambda: (key("Tab"), focused_names(frame) == ["Minimise"])[1],
                           "Tab acting once the listener is gone", interval=0.5)
        key("Home")
        focus_on("Game", "Home after the listener went")
        taking.end()
        self.assertEqual(len(os.listdir(game.file("Savedata"))), 3)

        # One that takes only the keypad's Enter, as a screen reader's "where am I".
        where_am_i = KeyListener(self, "KP_Enter")
        where_am_i.wait_listening(s)
        key("KP_Enter")
        stays("Game", 0, "KP_Enter taken")
        key("Return")
        game.wait_for_records(1, "Return, not taken, starting Game")
        where_am_i.end()

        # One that takes none: keys act, each offered first.
        passing = KeyListener(self, "none")
        passing.wait_listening(s)
        key("Tab")
        focus_on("Setup", "a Tab not taken")
        key("Return")
        game.wait_for_records(2, "Return, not taken, starting Setup")
        self.assertEqual([k["name"] for k in passing.offered() if k["name"] in ("Tab", "Return")],
                         ["Tab", "Tab", "Return", "Return"])

        # One that never answers: the key acts once the bridge stops waiting.
        os.kill(passing.process.pid, signal.SIGSTOP)
        key("shift+Tab")
        focus_on("Game", "Shift+Tab with a listener that never answers")
        key("Return")
        game.wait_for_records(3, "Return with a listener that never answers")
        passing.end()
        self.assertEqual(len(os.listdir(game.file("Savedata"))), 3)
        self.assertEqual(s.stderr(), "")

    def test_no_bus_nothing_said_nothing_loaded(self):
        for absent in [{}, {"DBUS_SESSION_BUS_ADDRESS": "unix:path=/nonexistent/bus"}]:
            with self.subTest(bus=absent):
                game = self.game(["Game.exe"])
                s = self.session(game, start=False)
                for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
                    s.launcher_env.pop(name, None)
                s.launcher_env.update(absent)
                s.start()  # its loop under way: accessibility is set up before it, or not at all
                with open("/proc/%d/maps" % s.launcher.pid) as maps:
                    loaded = maps.read()
                if not absent:
                    self.assertNotIn("libatk", loaded)
                self.assertFalse(atk_loaded(s.launcher.pid))
                s.step_routine()
                s.click(harness.label_point(0))
                game.wait_for_records(1)
                s.click(EXIT_POINT)
                self.assertEqual(s.wait_for_exit(), 0)
                self.assertEqual(s.stderr(), "")

    def test_greeted_as_the_window_first_gains_the_focus(self):
        # A screen reader already running hears the window and its focus as
        # the window comes up, as it does for any window that appears.
        events = Events(self, "object:state-changed:focused", "window:activate")
        game = self.game(["Game.exe", "Setup.exe"])
        s = self.session(game)
        events.wait_for(("window:activate", harness.WINDOW_TITLE, 0), "the window's activation")
        events.wait_for(("object:state-changed:focused", "Game", 1), "the focus on Game")
        s.click(EXIT_POINT)
        self.assertEqual(s.wait_for_exit(), 0)

    def test_off_nothing_loaded_until_on(self):
        # Either property turns it on: a desktop's setting, or a screen reader
        # starting. The launcher follows the status's changes: nothing else
        # needs to happen.
        for turned_on in ["IsEnabled", "ScreenReaderEnabled"]:
            with self.subTest(on=turned_on):
                set_status(IsEnabled=False, ScreenReaderEnabled=False)
                game = self.game(["Game.exe", "Setup.exe"])
                s = self.session(game)  # its loop under way: accessibility is set up before it, or not at all
                self.assertFalse(atk_loaded(s.launcher.pid))
                self.assertIsNone(registered_application(s.launcher.pid))
                # The window works as before.
                s.step_routine()
                s.click(harness.label_point(0))
                game.wait_for_records(1)

                # Turned on while the window has the focus: the screen reader
                # hears the window and its focus.
                events = Events(self, "object:state-changed:focused", "window:activate")
                s.x("xdotool", "windowactivate", "--sync", str(s.window))
                set_status(**{turned_on: True})
                frame = self.frame_of(s)
                self.assertTrue(atk_loaded(s.launcher.pid))
                self.assertEqual([frame[i].name for i in range(frame.childCount)][:2], ["Game", "Setup"])
                events.wait_for(("window:activate", harness.WINDOW_TITLE, 0), "the window's activation")
                events.wait_for(("object:state-changed:focused", "Game", 1), "the focus on Game")
                harness.wait_until(lambda: "active" in states(frame), "the frame active")
                self.assertEqual([c.name for c in (frame[i] for i in range(frame.childCount))
                                  if "focused" in states(c)], ["Game"])
                # Once set up it stays, though the flag goes off again.
                set_status(IsEnabled=False, ScreenReaderEnabled=False)
                s.x("xdotool", "windowminimize", "--sync", str(s.window))
                harness.wait_until(lambda: s.wm_state() == "Iconic", "the window minimised")
                s.x("xdotool", "windowactivate", "--sync", str(s.window))
                self.assertEqual(self.frame_of(s).childCount, frame.childCount)
                s.click(EXIT_POINT)
                self.assertEqual(s.wait_for_exit(), 0)
                self.assertEqual(s.stderr(), "")

    def test_turned_on_under_a_report_set_up_once_it_closes(self):
        set_status(IsEnabled=False, ScreenReaderEnabled=False)
        game = self.game(["Game.exe"], savedata=False)
        s = self.session(game)
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def on_session_bus():
            for name in session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                          "ListNames", None, GLib.VariantType("(as)"), Gio.DBusCallFlags.NONE,
                                          5000, None).unpack()[0]:
                if name.startswith(":") and session.call_sync(
                        "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)), GLib.VariantType("(u)"),
                        Gio.DBusCallFlags.NONE, 5000, None).unpack()[0] == s.launcher.pid:
                    return name
            return None

        def match_rules(name):
            return session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Debug.Stats",
                                     "GetConnectionStats", GLib.Variant("(s)", (name,)), GLib.VariantType("(a{sv})"),
                                     Gio.DBusCallFlags.NONE, 5000, None).unpack()[0].get("MatchRules", 0)
        # Asked, and following the status: its match rule on the bus.
        launcher = harness.wait_until(on_session_bus, "the launcher on the session bus")
        harness.wait_until(lambda: match_rules(launcher) >= 1, "the launcher to follow the status")
        s.click(harness.CLEANUP_POINT)
        report = s.wait_for_report()
        set_status(IsEnabled=True)
        # The change, sent before the answer to the Set, reaches the launcher
        # before a ping sent after it: the ping is answered, or the launcher,
        # on its way to set up, has left the session bus.
        def pinged():
            try:
                session.call_sync(launcher, "/", "org.freedesktop.DBus.Peer", "Ping", None, None,
                                  Gio.DBusCallFlags.NONE, 5000, None)
            except GLib.Error as error:
                if on_session_bus() == launcher:
                    raise
                return error.message
            return True
        harness.wait_until(pinged, "the launcher to have the change")
        s.dismiss_report(report)
        frame = self.frame_of(s)
        self.assertEqual(frame[0].name, "Game")
        s.click(EXIT_POINT)
        self.assertEqual(s.wait_for_exit(), 0)

    def test_status_answers(self):
        # Answers the desktop's own service does not give apart: on a bus of
        # the test's own, a stand-in answers as given. Either property true
        # sets up (on that bus, where the bridge finds no registry of screen
        # readers, and says nothing); a property of another type, or none,
        # does not.
        service = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibility_status_service.py")
        for properties, loads in [
            ([["IsEnabled", "b", False], ["ScreenReaderEnabled", "b", True]], True),
            ([["IsEnabled", "b", True], ["ScreenReaderEnabled", "b", False]], True),
            ([["IsEnabled", "s", "true"], ["ScreenReaderEnabled", "i", 1], ["Other", "b", True]], False),
            ([], False),
        ]:
            with self.subTest(properties=properties):
                bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, text=True)
                self.addCleanup(bus.wait)
                self.addCleanup(bus.kill)
                address = bus.stdout.readline().strip()
                stand_in = subprocess.Popen([sys.executable, service, address, json.dumps(properties)],
                                            stdout=subprocess.PIPE, text=True)
                self.addCleanup(stand_in.wait)
                self.addCleanup(stand_in.kill)
                self.assertEqual(stand_in.stdout.readline().strip(), "ready")
                game = self.game(["Game.exe"])
                s = self.session(game, start=False)
                s.launcher_env.pop("AT_SPI_BUS_ADDRESS", None)
                s.launcher_env["DBUS_SESSION_BUS_ADDRESS"] = address
                s.start()  # its loop under way: accessibility is set up before it, or not at all
                self.assertEqual(atk_loaded(s.launcher.pid), loads)
                s.step_routine()
                s.click(harness.label_point(0))
                game.wait_for_records(1)
                s.click(EXIT_POINT)
                self.assertEqual(s.wait_for_exit(), 0)
                self.assertEqual(s.stderr(), "")


if __name__ == "__main__":
    harness.main()
