"""A screen reader's key listener, for the tests: registered for every key
under every modifier, synchronously and able to take keys, as a screen reader
registers. It takes the keys it is told to and writes each key it is offered
as a line of JSON. On SIGUSR1 it removes itself and says "removed".

    key_listener.py TAKES RECORD
TAKES: "all", "none", or key names (event strings) apart by commas."""

import json
import signal
import sys

import pyatspi
from gi.repository import GLib

takes, record = sys.argv[1], sys.argv[2]
taken_names = set() if takes in ("all", "none") else set(takes.split(","))
KINDS = (pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT)


def offered(event):
    take = takes == "all" or event.event_string in taken_names
    with open(record, "a") as out:
        out.write(json.dumps({"press": event.type == pyatspi.KEY_PRESSED_EVENT, "name": event.event_string,
                              "keysym": event.id, "keycode": event.hw_code, "state": event.modifiers,
                              "time": event.timestamp, "taken": take}) + "\n")
    return take


def remove():
    pyatspi.Registry.deregisterKeystrokeListener(offered, mask=pyatspi.allModifiers(), kind=KINDS)
    print("removed", flush=True)
    return GLib.SOURCE_REMOVE


pyatspi.Registry.registerKeystrokeListener(offered, mask=pyatspi.allModifiers(), kind=KINDS,
                                           synchronous=True, preemptive=True)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, remove)
GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: sys.exit(0))
print("ready", flush=True)
GLib.MainLoop().run()
