"""A stand-in for the accessibility service on a bus of its own, for answers
the real one never gives: `accessibility_status_service.py ADDRESS PROPERTIES
[ACCESSIBILITY_BUS]`, PROPERTIES a JSON list of [name, D-Bus type, value] of
its status; ACCESSIBILITY_BUS, the address its GetAddress gives (by default the
bus it is on, where no registry of screen readers runs). Prints "ready" once
it owns the service's name, then serves until ended."""

import json
import sys

from gi.repository import Gio, GLib

address, properties = sys.argv[1], json.loads(sys.argv[2])
accessibility_bus = sys.argv[3] if len(sys.argv) > 3 else address
node = Gio.DBusNodeInfo.new_for_xml(
    '<node><interface name="org.a11y.Status">%s</interface>'
    '<interface name="org.a11y.Bus"><method name="GetAddress"><arg type="s" direction="out"/></method></interface>'
    '</node>'
    % "".join('<property name="%s" type="%s" access="read"/>' % (name, kind) for name, kind, _ in properties))
values = {name: GLib.Variant(kind, value) for name, kind, value in properties}


def get_address(connection, sender, path, interface, method, parameters, invocation):
    invocation.return_value(GLib.Variant("(s)", (accessibility_bus,)))


flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
bus.register_object("/org/a11y/bus", node.interfaces[0], None, lambda *call: values[call[4]], None)
bus.register_object("/org/a11y/bus", node.interfaces[1], get_address, None, None)
bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
              GLib.Variant("(su)", ("org.a11y.Bus", 4)), GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 5000, None)
print("ready", flush=True)
GLib.MainLoop().run()
