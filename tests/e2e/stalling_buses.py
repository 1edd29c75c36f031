"""Buses that do not answer, for the tests: a real dbus-daemon stopped with
SIGSTOP, and stand-ins served from threads of the test's own process, each on a
socket of its own in a temporary directory:

  silent             accepts, reads, never writes
  never_accepts      listens with its backlog full: a connect waits
  greets_then_silent authenticates the client, then never answers (not Hello)
  answers            authenticates, answers Hello, and answers each GetAll of
                     org.a11y.Status as `answer` says at the time ("off", "on",
                     or "silent": never); refuses AddMatch, so the status cannot
                     be followed there; every other call is left unanswered

Each stand-in counts the connections it took, those the client closed, and
the calls it was sent."""

import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading

from gi.repository import Gio, GLib

GUID = "0123456789abcdef0123456789abcdef"


class StandInBus:
    def __init__(self, kind, answer="off"):
        self.kind = kind
        self.answer = answer
        self.directory = tempfile.mkdtemp(prefix="launcher-bus-")
        self.path = os.path.join(self.directory, "bus")
        self.address = "unix:path=" + self.path
        self.connections = 0
        self.closed = 0  # by the client
        self.calls = []  # the members of the calls received, in order
        self.lock = threading.Lock()
        self.peers = []
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        if kind == "never_accepts":
            # A backlog of none holds one connection: this one, never accepted.
            self.listener.listen(0)
            self.filler = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.filler.connect(self.path)
            return
        self.listener.listen(16)
        threading.Thread(target=self._accept, daemon=True).start()

    def count(self, member):
        with self.lock:
            return self.calls.count(member)

    def _accept(self):
        while True:
            try:
                peer, _ = self.listener.accept()
            except OSError:
                return
            with self.lock:
                self.connections += 1
                self.peers.append(peer)
            threading.Thread(target=self._serve, args=(peer,), daemon=True).start()

    def _serve(self, peer):
        try:
            if self.kind == "silent":
                while peer.recv(4096):
                    pass
            else:
                received = self._authenticate(peer)
                if received is not None and self.kind == "greets_then_silent":
                    while peer.recv(4096):
                        pass
                elif received is not None:
                    self._messages(peer, received)
        except OSError:
            return
        with self.lock:
            self.closed += 1

    def _authenticate(self, peer):
        """SASL, as a bus does it; what came after BEGIN, or None."""
        received = b""
        while True:
            while b"\r\n" not in received:
                chunk = peer.recv(4096)
                if not chunk:
                    return None
                received += chunk
            line, _, received = received.partition(b"\r\n")
            line = line.lstrip(b"\0")
            if line.startswith(b"AUTH"):
                peer.sendall(b"OK " + GUID.encode() + b"\r\n")
            elif line.startswith(b"BEGIN"):
                return received
            else:
                peer.sendall(b"ERROR\r\n")

    def _messages(self, peer, received):
        serial = 0
        while True:
            while len(received) < 16 or len(received) < Gio.DBusMessage.bytes_needed(received[:16]):
                chunk = peer.recv(4096)
                if not chunk:
                    return
                received += chunk
            size = Gio.DBusMessage.bytes_needed(received[:16])
            message = Gio.DBusMessage.new_from_blob(received[:size], Gio.DBusCapabilityFlags.NONE)
            received = received[size:]
            if message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
                continue
            member = message.get_member()
            with self.lock:
                self.calls.append(member)
            reply = None
            if member == "Hello":
                reply = message.new_method_reply()
                reply.set_body(GLib.Variant("(s)", (":1.%d" % self.connections,)))
            elif member == "AddMatch":
                reply = message.new_method_error_literal("org.freedesktop.DBus.Error.AccessDenied", "not here")
            elif member == "GetAll":
                with self.lock:
                    answer = self.answer
                if answer != "silent":
                    reply = message.new_method_reply()
                    on = answer == "on"
                    reply.set_body(GLib.Variant("(a{sv})", ({"IsEnabled": GLib.Variant("b", on),
                                                             "ScreenReaderEnabled": GLib.Variant("b", False)},)))
            if reply is not None:
                serial += 1
                reply.set_serial(serial)
                peer.sendall(reply.to_blob(Gio.DBusCapabilityFlags.NONE))

    def close(self):
        self.listener.close()
        if self.kind == "never_accepts":
            self.filler.close()
        with self.lock:
            for peer in self.peers:
                try:
                    peer.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
                peer.close()
        shutil.rmtree(self.directory, ignore_errors=True)


class StoppedDaemon:
    """A session bus daemon, stopped with SIGSTOP once it listens."""

    kind = "stopped_daemon"

    def __init__(self):
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.address = self.daemon.stdout.readline().strip()
        self.daemon.stdout.close()
        os.kill(self.daemon.pid, signal.SIGSTOP)

    def close(self):
        os.kill(self.daemon.pid, signal.SIGCONT)
        self.daemon.kill()
        self.daemon.wait()


def stalling(kind):
    return StoppedDaemon() if kind == StoppedDaemon.kind else StandInBus(kind)


STALLING_KINDS = [StoppedDaemon.kind, "silent", "never_accepts", "greets_then_silent"]
