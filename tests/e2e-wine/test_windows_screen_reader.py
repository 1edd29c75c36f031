"""What a screen reader finds in the Windows program, read through MSAA from
another process as one reads it (tests/support/msaa_client_win32.cpp): the
window's client object with one child per label in the keyboard's order, each
with its caption, role, state and place; the hit test and the order among them;
default actions that do what a click does, run from the launcher's own loop;
the events a screen reader follows; and no action under a report."""

import os
import subprocess
import threading

import harness
import wine_harness
from harness import BACKGROUND_POINTS, CAPTION_BOX, CLEANUP_BOX, EXIT_AT, EXITSET_AT, MINIMISE_AT, label_place
from test_keyboard import press_keys

PROGRAMS = ["Alpha.exe", "Beta.exe", "Gamma.exe"]

ROLE_CLIENT, ROLE_STATIC_TEXT, ROLE_PUSH_BUTTON = 10, 41, 43
STATE_FOCUSED, STATE_READONLY, STATE_FOCUSABLE = 0x4, 0x40, 0x100000
E_FAIL, DISP_E_MEMBERNOTFOUND = "0x80004005", "0x80020003"
# RPC_E_DISCONNECTED, RPC_E_SERVER_DIED, RPC_E_SERVER_DIED_DNE, RPC_S_CALL_FAILED
SERVER_GONE = ["0x80010108", "0x80010007", "0x80010012", "0x800706be"]

# The children in order: name, role, top-left in window pixels at 96 dpi.
CHILDREN = [(name[:-4], ROLE_PUSH_BUTTON, label_place(k)) for k, name in enumerate(PROGRAMS)] + [
    ("Current launch routine:", ROLE_STATIC_TEXT, CAPTION_BOX[:2]),
    ("Minimise on launch", ROLE_PUSH_BUTTON, EXITSET_AT),
    ('Delete "Default.msn" files from "Savedata"', ROLE_PUSH_BUTTON, CLEANUP_BOX[:2]),
    ("Minimise", ROLE_PUSH_BUTTON, MINIMISE_AT),
    ("EXIT", ROLE_PUSH_BUTTON, EXIT_AT),
]
EXITSET_CHILD = 1 + [name for name, _, _ in CHILDREN].index("Minimise on launch")


def mapped_files(s):
    """The files mapped into the launcher's process (under Wine, one Linux
    process, the one the session started)."""
    with open("/proc/%d/maps" % s.launcher.pid) as maps:
        return {os.path.basename(line.split(None, 5)[5].strip()).lower() for line in maps if len(line.split()) > 5}


def client_env(s):
    return dict(s.launcher_env, DISPLAY=s.display)


def read_tree(s):
    """The client object and its children as the client prints them."""
    done = subprocess.run(["wine", wine_harness.Wine.msaa_client, harness.WINDOW_TITLE, "tree"], env=client_env(s),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    assert done.returncode == 0, "the client failed (%d): %r" % (done.returncode, done.stdout)
    tree = {"children": [], "next": {}, "descriptions": {}}
    for line in done.stdout.decode("utf-8").splitlines():
        kind, _, rest = line.partition(" ")
        if kind == "client":
            role, count, x, y, w, h, name = rest.split(" ", 6)
            tree["client"] = (int(role), int(count), (int(x), int(y), int(w), int(h)), name)
        elif kind == "parent":
            tree[kind] = rest.split(" ")[0]
        elif kind == "focus":
            tree[kind] = int(rest)
        elif kind == "child":
            fields, _, name = rest.partition("|")
            number, role, state, x, y, w, h, hit, action = fields.split(" ")
            tree["children"].append({"id": int(number), "role": int(role), "state": int(state), "name": name,
                                     "box": (int(x), int(y), int(w), int(h)), "hit": int(hit), "action": action})
        elif kind == "description":
            number, _, text = rest.partition(" ")
            tree["descriptions"][int(number)] = text
        elif kind == "next":
            number, to = rest.split(" ")
            tree["next"][int(number)] = int(to)
    return tree


def hit_test(s, window_point):
    """What the hit test finds at a point of the window: a child, 0 for the
    window's client object itself, None for nothing of it."""
    g = s.geometry()
    done = subprocess.run(["wine", wine_harness.Wine.msaa_client, harness.WINDOW_TITLE, "hit",
                           str(g.x + window_point[0]), str(g.y + window_point[1])], env=client_env(s),
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=60)
    assert done.returncode == 0, "the client failed (%d)" % done.returncode
    found = done.stdout.decode("utf-8").split()[1]
    return None if found == "none" else int(found)


class Listener:
    """The client with its event hook set on the launcher's window: `watch`,
    or `do CHILD` for a default action first. It prints each line as it comes;
    a test waits for the lines it expects, then ends it."""

    def __init__(self, s, *command):
        self.process = subprocess.Popen(
            ["wine", wine_harness.Wine.msaa_client, harness.WINDOW_TITLE] + [str(c) for c in command]
            + [str(int(harness.WAIT * 1000))], env=client_env(s), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        first = self.process.stdout.readline().decode("utf-8").strip()
        assert first == "ready", "the client's hook is not set: %r" % first
        self.received = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            self.received.append(raw.decode("utf-8").rstrip("\r\n"))

    def lines(self):
        return list(self.received)

    def wait_for(self, found, what):
        """Waits until found(lines) holds for the lines so far; returns them."""
        try:
            harness.wait_until(lambda: found(self.lines()), what)
        except AssertionError as failure:
            raise AssertionError("%s; the client's lines: %r" % (failure, self.lines())) from None
        return self.lines()

    def close(self):
        """Ends the client; returns every line it gave."""
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait(timeout=60)
        self.reader.join(timeout=60)
        return self.lines()

    def events(self, kind):
        """(child, name) of each event of a kind come so far, in order."""
        return events_of(self.lines(), kind)


def events_of(lines, kind):
    found = []
    for line in lines:
        parts = line.split(" ", 3)
        if parts[0] == "event" and parts[1] == kind:
            found.append((int(parts[2]), parts[3] if len(parts) > 3 else ""))
    return found


def done_of(lines):
    return [line.split(" ")[1] for line in lines if line.startswith("done ")]


def do_default_action(s, children, then=()):
    """The default action of a child, or of each of a list ("3,1"): their
    HRESULTs, and the lines that came until each of `then` had."""
    listener = Listener(s, "do", children)
    count = len(str(children).split(","))
    try:
        lines = listener.wait_for(lambda lines: len(done_of(lines)) == count and all(line in lines for line in then),
                                  "the actions' results" + (" and %r" % (list(then),) if then else ""))
    finally:
        listener.close()
    return done_of(lines), lines


class WindowsScreenReaderTest(wine_harness.TestCase):
    def setUp(self):
        if wine_harness.Wine.msaa_client is None:
            self.skipTest("needs --msaa-client")

    def assertTree(self, s, scale):
        g = s.geometry()
        tree = read_tree(s)
        self.assertEqual(tree["client"], (ROLE_CLIENT, len(CHILDREN), (g.x, g.y, g.width, g.height), harness.WINDOW_TITLE))
        # The system's object of the window (whose role Wine 8 does not give).
        self.assertEqual(tree["parent"], "window")
        self.assertEqual(tree["focus"], 1, "a fresh window's focus on the first label")
        self.assertEqual([(c["id"], c["name"], c["role"]) for c in tree["children"]],
                         [(k + 1, name, role) for k, (name, role, _) in enumerate(CHILDREN)])
        for child, (_, role, place) in zip(tree["children"], CHILDREN):
            with self.subTest(child=child["name"], scale=scale):
                acts = role == ROLE_PUSH_BUTTON
                expected_state = STATE_FOCUSABLE if acts else STATE_READONLY
                if child["id"] == 1:
                    expected_state |= STATE_FOCUSED
                self.assertEqual(child["state"], expected_state)
                self.assertEqual(child["action"], "Press" if acts else "-")
                # In the screen's own pixels, inside the window.
                x, y, w, h = child["box"]
                self.assertLessEqual(abs(x - (g.x + scale * place[0])), scale, child)
                self.assertLessEqual(abs(y - (g.y + scale * place[1])), scale, child)
                self.assertTrue(w > 5 * scale and h > 8 * scale, child)
                self.assertTrue(x + w <= g.x + g.width and y + h <= g.y + g.height, child)
                self.assertEqual(child["hit"], child["id"], "the hit test at its centre")
                self.assertEqual(tree["next"][child["id"]], child["id"] + 1 if child["id"] < len(CHILDREN) else 0)
        # The heading is read with the routine, as its description; no other has one.
        self.assertEqual(tree["descriptions"], {EXITSET_CHILD: CHILDREN[EXITSET_CHILD - 2][0]})
        return tree

    def test_children_in_order_with_names_roles_states_and_places(self):
        game = self.game(PROGRAMS)
        s = self.session(game)
        # Nothing of it is loaded until a screen reader asks.
        self.assertIn(wine_harness.OWN_NAME.lower(), mapped_files(s))
        self.assertNotIn("oleacc.dll", mapped_files(s))
        self.assertTree(s, 1)
        self.assertIn("oleacc.dll", mapped_files(s))
        s.close()

        # Under per-monitor awareness the places are the screen's own pixels.
        self.addCleanup(wine_harness.set_log_pixels, None)
        for dpi, scale in ((144, 1.5), (192, 2)):
            wine_harness.set_log_pixels(dpi)
            s = self.session(self.game(PROGRAMS), screen=(1920, 1200))
            self.assertTree(s, scale)
            s.close()

    def test_names_as_they_show_and_only_labels_a_click_reaches(self):
        # Four columns of fourteen stand in the window; the fifth begins past
        # its right edge. Names beyond ASCII are read as the labels show them.
        names = ["Čtyři – ß %02d" % k for k in range(70)]
        game = self.game()
        for name in names:
            game.add_file(name + ".exe")
        s = self.session(game)
        tree = read_tree(s)
        reached = 4 * 14
        self.assertEqual(tree["client"][1], reached + 5)
        self.assertEqual([c["name"] for c in tree["children"][:reached]], names[:reached])
        self.assertEqual([c["name"] for c in tree["children"][reached:]], [name for name, _, _ in CHILDREN[3:]])

    def test_hit_test_finds_what_a_click_finds(self):
        s = self.session(self.game(PROGRAMS))
        caption_x, caption_y, caption_w, _ = CAPTION_BOX
        cases = [
            ((caption_x + 20, caption_y + 8), EXITSET_CHILD - 1),      # the heading alone
            ((caption_x + caption_w - 3, EXITSET_AT[1] + 6), EXITSET_CHILD),  # where the routine lies over it
            (BACKGROUND_POINTS[0], 0),                                # the window itself
            ((-5, -5), None),                                         # outside it
        ]
        for point, expected in cases:
            with self.subTest(point=point):
                self.assertEqual(hit_test(s, point), expected)

    def test_default_actions_do_what_a_click_does(self):
        game = self.game(PROGRAMS)
        s = self.session(game)
        # The routine cycles, and a listener out of the launcher's process is
        # told of the new name.
        # Its box follows its caption.
        done, lines = do_default_action(s, EXITSET_CHILD, then=["event namechange %d Just launch" % EXITSET_CHILD,
                                                                 "event reorder 0 OXR Filemanager"])
        self.assertEqual(done, ["0x00000000"])
        self.assertEqual(read_tree(s)["children"][EXITSET_CHILD - 1]["name"], "Just launch")

        # A program label starts its program; under "Just launch" the window stays.
        done, _ = do_default_action(s, 2)
        self.assertEqual(done, ["0x00000000"])
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Beta.exe")
        s.wait_until_caught_up()
        self.assertEqual(s.wm_state(), "Normal")

        # Static text has no action.
        done, _ = do_default_action(s, EXITSET_CHILD - 1)
        self.assertEqual(done, [DISP_E_MEMBERNOTFOUND])

        # EXIT ends the launcher. The answer is sent by the system's RPC thread
        # after the action was posted, so a launcher quick to end can be gone
        # before it is: the client then hears of a server that went away.
        done, _ = do_default_action(s, len(CHILDREN))
        self.assertEqual(len(done), 1, done)
        self.assertIn(done[0], ["0x00000000"] + SERVER_GONE)
        self.assertEqual(s.wait_for_exit(), 0)

    def test_focus_events_follow_the_keyboard(self):
        s = self.session(self.game(PROGRAMS))
        listener = Listener(s, "watch")
        self.addCleanup(listener.close)
        press_keys(s, "Home")  # shows the focus where it stands
        press_keys(s, "Tab", "Tab")
        press_keys(s, "shift+Tab")
        tree = read_tree(s)
        self.assertEqual(tree["focus"], 2)
        self.assertEqual([c["id"] for c in tree["children"] if c["state"] & STATE_FOCUSED], [2])
        # Then two keys more, whose events come after any the first ones brought.
        press_keys(s, "Tab", "shift+Tab")
        def heard():
            return [event for event in listener.events("focus") if event[0] != 0]
        listener.wait_for(lambda _: heard()[-2:] == [(3, "Gamma"), (2, "Beta")], "the focus back on Beta")
        self.assertEqual(heard()[-5:], [(2, "Beta"), (3, "Gamma"), (2, "Beta"), (3, "Gamma"), (2, "Beta")])

        # Away from the window, nothing has the focus; back, the label has it again.
        listener = Listener(s, "watch")
        self.addCleanup(listener.close)
        s.x("xdotool", "windowminimize", "--sync", str(s.window))
        harness.wait_until(lambda: s.wm_state() == "Iconic", "the window to be minimised")
        self.assertEqual(read_tree(s)["focus"], 0)
        s.restore()
        listener.wait_for(lambda _: listener.events("focus")[-1:] == [(2, "Beta")], "the focus on Beta again")

    def test_no_default_action_runs_under_a_report(self):
        game = self.game(PROGRAMS)
        game.add_file("Broken.exe", b"no program at all\r\n")  # the third label
        s = self.session(game)
        # Alpha's action right behind the one that brings the report: it comes
        # in under the report, or waits to be run there, and is refused.
        done, _ = do_default_action(s, "3,1")
        self.assertEqual(done[0], "0x00000000")
        self.assertIn(done[1], ("0x00000000", E_FAIL))
        report = s.wait_for_report()

        # Refused, not kept for later: nothing starts, under the report or after it.
        done, _ = do_default_action(s, 1)
        self.assertEqual(done, [E_FAIL])
        s.dismiss_report(report)
        s.wait_until_caught_up()
        self.assertEqual(game.records_list(), [])
        self.assertEqual(s.reports(), [])

        # Then the launcher takes actions again.
        done, _ = do_default_action(s, 1)
        self.assertEqual(done, ["0x00000000"])
        self.assertRecordedStart(game.wait_for_records(1)[0], game, "Alpha.exe")


if __name__ == "__main__":
    harness.main()
