"""Buses that stall cannot hold the launcher: with the session bus or the
accessibility bus a daemon stopped with SIGSTOP, a socket that accepts and
never answers, one that never accepts, one that greets and falls silent, or
one that answers the greeting and then nothing, the first frame comes, the
window keeps answering the keyboard, and termination ends it. A status
question that went unanswered is not asked again as the window gains the
focus; where the bus will not send the status's changes, each focus gain asks
again. The question never starts the accessibility service."""

import os
import signal
import subprocess
import sys
import time

import harness
from harness import CAPTION_BOX, YELLOW

try:
    from gi.repository import Gio, GLib
    import stalling_buses
except ImportError:  # the system's Python has it (python3-gi)
    print("skipped: needs python3-gi", file=sys.stderr)
    sys.exit(77)

# A bound no stall of D-Bus's own (25 s a call) fits in.
FIRST_FRAME_WAIT = 10.0
SERVICE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessibility_status_service.py")


def session_bus(test):
    """A session bus daemon of the test's own, with the system's services
    (the accessibility service among them) to start on demand; its address."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    test.addCleanup(daemon.wait)
    test.addCleanup(daemon.kill)
    address = daemon.stdout.readline().strip()
    daemon.stdout.close()
    return address


def bus_call(bus, method, arguments, answer):
    return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method, arguments,
                         GLib.VariantType(answer), Gio.DBusCallFlags.NONE, 5000, None).unpack()


def match_rules(bus, name):
    """How many match rules the connection of that name has on the bus."""
    if name is None:
        return 0
    return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Debug.Stats",
                         "GetConnectionStats", GLib.Variant("(s)", (name,)), GLib.VariantType("(a{sv})"),
                         Gio.DBusCallFlags.NONE, 5000, None).unpack()[0].get("MatchRules", 0)


def connect(address):
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


class StallingBusTest(harness.TestCase):
    def launch(self, buses):
        """The launcher with only these buses named; its window, once its
        first frame is drawn."""
        game = self.game(["Game.exe"])
        s = self.session(game, start=False)
        for name in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
            s.launcher_env.pop(name, None)
        s.launcher_env.update(buses)
        s.start(wait_for_window=False)

        def first_frame():
            s.assert_running()
            windows = s.find_windows(harness.WINDOW_TITLE)
            if not windows:
                return False
            s.window = windows[0]
            return s.window_shot().points_of(YELLOW, CAPTION_BOX)
        harness.wait_until(first_frame, "the first frame", timeout=FIRST_FRAME_WAIT, interval=0.1)
        return s

    def assertAnswers(self, s, presses=6):
        """Each Tab moves the focus, which the window shows: the presses span
        more than the launcher gives a bus to answer."""
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        for press in range(presses):
            before = s.window_shot().data
            s.x("xdotool", "key", "Tab")
            harness.wait_until(lambda: s.window_shot().data != before, "the focus moved by Tab %d" % (press + 1),
                               timeout=5, interval=0.1)

    def assertEndsOnTermination(self, s):
        os.kill(s.launcher.pid, signal.SIGTERM)
        s.wait_for_exit("the launcher to end on termination")
        self.assertEqual(s.stderr(), "")

    def assertLetGo(self, bus):
        """A bus that did not answer in time counts as none: the launcher
        closed every connection to it (where it took one)."""
        if isinstance(bus, stalling_buses.StandInBus) and bus.kind != "never_accepts":
            harness.wait_until(lambda: bus.connections >= 1 and bus.closed == bus.connections,
                               "the launcher to close its connections (%d of %d)" % (bus.closed, bus.connections))

    def refocus(self, s):
        """The window loses the focus and gains it again."""
        s.x("xdotool", "windowminimize", "--sync", str(s.window))
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window minimised")
        s.x("xdotool", "windowactivate", "--sync", str(s.window))
        harness.wait_until(lambda: s.wm_state() == "Normal", "the window restored")

    def stalling(self, kind):
        if kind == "answers_nothing_after_hello":
            bus = stalling_buses.StandInBus("answers", "silent")
        else:
            bus = stalling_buses.stalling(kind)
        self.addCleanup(bus.close)
        return bus

    def test_a_stalling_session_bus_holds_nothing(self):
        for kind in stalling_buses.STALLING_KINDS + ["answers_nothing_after_hello"]:
            with self.subTest(kind=kind):
                bus = self.stalling(kind)
                s = self.launch({"DBUS_SESSION_BUS_ADDRESS": bus.address})
                self.assertAnswers(s)
                self.assertLetGo(bus)
                self.assertEndsOnTermination(s)

    def test_a_stalling_accessibility_bus_holds_nothing(self):
        # Named in the environment, or given by the session bus's service.
        for kind in stalling_buses.STALLING_KINDS + ["answers_nothing_after_hello"]:
            for given in ("named", "by the service"):
                with self.subTest(kind=kind, given=given):
                    bus = self.stalling(kind)
                    if given == "named":
                        s = self.launch({"AT_SPI_BUS_ADDRESS": bus.address})
                    else:
                        address = session_bus(self)
                        stand_in = subprocess.Popen(
                            [sys.executable, SERVICE, address, '[["IsEnabled", "b", true]]', bus.address],
                            stdout=subprocess.PIPE, text=True)
                        self.addCleanup(stand_in.wait)
                        self.addCleanup(stand_in.kill)
                        self.addCleanup(stand_in.stdout.close)
                        self.assertEqual(stand_in.stdout.readline().strip(), "ready")
                        s = self.launch({"DBUS_SESSION_BUS_ADDRESS": address})
                    self.assertAnswers(s)
                    self.refocus(s)
                    self.assertAnswers(s, presses=2)
                    # One that greets is set up on, and stays connected.
                    if kind != "answers_nothing_after_hello":
                        self.assertLetGo(bus)
                    self.assertEndsOnTermination(s)

    def test_unanswered_not_asked_again(self):
        # The stand-in refuses to send the status's changes: an answered "off"
        # is asked again at each focus gain, until a question goes unanswered;
        # from then on, it is not asked again.
        for first in ["silent", "off"]:
            with self.subTest(first=first):
                bus = stalling_buses.StandInBus("answers", first)
                self.addCleanup(bus.close)
                s = self.launch({"DBUS_SESSION_BUS_ADDRESS": bus.address})
                s.x("xdotool", "windowactivate", "--sync", str(s.window))
                harness.wait_until(lambda: bus.count("GetAll") >= 1, "the first question")
                # Answered or given up, a question's connection is closed.
                self.assertLetGo(bus)
                if first == "off":
                    for gain in range(2):
                        asked = bus.count("GetAll")
                        self.refocus(s)
                        harness.wait_until(lambda: bus.count("GetAll") > asked, "a question at focus gain %d" % gain)
                    bus.answer = "silent"
                    self.refocus(s)
                    harness.wait_until(lambda: bus.count("GetAll") > asked + 1, "a question left unanswered")
                    self.assertLetGo(bus)
                asked = bus.count("GetAll")
                if first == "silent":
                    # Nor is the status followed there.
                    self.assertEqual((asked, bus.count("AddMatch")), (1, 0))
                for gain in range(2):
                    self.refocus(s)
                    s.wait_until_caught_up()
                self.assertEqual(bus.count("GetAll"), asked)
                self.assertEqual(bus.connections, asked)
                self.assertLetGo(bus)
                self.assertAnswers(s, presses=2)
                self.assertEndsOnTermination(s)

    def test_the_question_does_not_start_the_service(self):
        address = session_bus(self)
        observer = connect(address)
        self.addCleanup(observer.close_sync, None)
        # The service can be started on this bus, and is not running.
        activatable = bus_call(observer, "ListActivatableNames", None, "(as)")[0]
        if "org.a11y.Bus" not in activatable:
            self.skipTest("the accessibility service (at-spi2-core) is not installed")
        self.assertFalse(bus_call(observer, "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)")[0])

        s = self.launch({"DBUS_SESSION_BUS_ADDRESS": address})

        def launcher_on_bus():
            for name in bus_call(observer, "ListNames", None, "(as)")[0]:
                if name.startswith(":") and bus_call(observer, "GetConnectionUnixProcessID",
                                                     GLib.Variant("(s)", (name,)), "(u)")[0] == s.launcher.pid:
                    return name
            return None
        # It stays, following the status, once it has asked.
        harness.wait_until(launcher_on_bus, "the launcher on the session bus")
        self.refocus(s)
        s.wait_until_caught_up()
        harness.wait_until(lambda: match_rules(observer, launcher_on_bus()) >= 1, "the launcher to follow the status")
        self.assertTrue(launcher_on_bus())
        self.assertFalse(bus_call(observer, "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)")[0])
        self.assertAnswers(s, presses=2)
        self.assertEndsOnTermination(s)


if __name__ == "__main__":
    harness.main()
