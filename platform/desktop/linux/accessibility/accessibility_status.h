#pragma once
// Whether the desktop wants its programs accessible, asked as toolkits ask it:
// the session bus's accessibility service (org.a11y.Bus) tells whether
// accessibility is on or a screen reader is running, and where its
// accessibility bus is. Each question is asked on a greeted connection of the
// caller's (bus_connection.h), answered by a deadline; none starts the service
// where it is not running (a screen reader starts it).

#include <optional>
#include <string>

#include "platform/desktop/linux/accessibility/bus_connection.h"

namespace platform {

enum class AccessibilityStatus {
    On,          // on, or a screen reader is running
    Off,         // answered: neither; it may come on later
    Unanswered,  // no answer by the deadline, or the bus ended: ask no more
};

AccessibilityStatus askAccessibilityStatus(const DBusLibrary& dbus, BusConnection& session,
                                           BusConnection::Clock::time_point deadline);

// The accessibility bus's address, as the service gives it; none when it
// does not by the deadline.
std::optional<std::string> askAccessibilityBus(const DBusLibrary& dbus, BusConnection& session,
                                               BusConnection::Clock::time_point deadline);

enum class Following {
    Yes,         // the bus sends the service's status changes, and tells when it starts
    Refused,     // the bus refused: the status can only be asked again
    Unanswered,  // as for the status
};

// Asks the bus for the service's status changes (its PropertiesChanged) and
// for word of the service's start; an idle connection that follows them
// wakes no one.
Following followAccessibilityStatus(const DBusLibrary& dbus, BusConnection& session,
                                    BusConnection::Clock::time_point deadline);

// What a message received while following says: nothing, the status now on,
// or that it should be asked again (the service started, or a change left a
// property unsaid).
enum class StatusNews { None, On, AskAgain };
StatusNews statusNews(const DBusLibrary& dbus, DBusMessage* message);

}  // namespace platform
