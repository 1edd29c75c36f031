/*
 * Asks over the session bus whether accessibility is wanted and where its own bus is, and reads
 * the signals that may change the first answer. Questions and match rules take one route: a
 * message is built, answer() sends it and waits up to the deadline, and the reply is read and
 * released by whoever asked. A null reply counts as no answer, an error reply as an answer. The
 * signals statusNews reads are those followAccessibilityStatus asks the bus for, and it reads
 * changed properties with the same eitherOn as the first question. Nothing is kept between calls.
 */
#include "platform/desktop/linux/accessibility/accessibility_status.h"

#include <cstring>
#include <string_view>

namespace platform {

namespace {

// This one name is the destination of the calls, the interface of GetAddress and the name looked
// for in NameOwnerChanged. The match rules further down spell these strings out again, so a change
// here has to be made there too.
constexpr const char* kService = "org.a11y.Bus";
constexpr const char* kPath = "/org/a11y/bus";
constexpr const char* kStatus = "org.a11y.Status";

// Shared by the reading of values and of names without values, so both heed the same properties.
bool isStatusProperty(std::string_view property) {
    return property == "IsEnabled" || property == "ScreenReaderEnabled";
}

// An a{sv} of properties, at `arguments`. Either property true is enough;
// anything else in it, of any type, is passed over.
bool eitherOn(const DBusLibrary& dbus, DBusMessageIter& arguments) {
    // Only a container may be recursed into, so the type is looked at first. An empty array
    // passes, but its iterator shows no dict entry and the result is false.
    if (dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY) return false;
    DBusMessageIter entries;
    dbus.dbus_message_iter_recurse(&arguments, &entries);
    // The service has a handful of properties; a bound against a flood.
    for (int entry = 0; entry < 64 && dbus.dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; ++entry) {
        DBusMessageIter pair, value;
        dbus.dbus_message_iter_recurse(&entries, &pair);
        // Stays null when the key is no string, and the entry is then skipped.
        const char* name = nullptr;
        if (dbus.dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING) dbus.dbus_message_iter_get_basic(&pair, &name);
        if (name != nullptr && dbus.dbus_message_iter_next(&pair) && dbus.dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
            dbus.dbus_message_iter_recurse(&pair, &value);
            // The type is checked before the read because libdbus writes as many bytes as the
            // value's own type takes; a D-Bus boolean fills a dbus_bool_t, which is wider than a
            // bool.
            if (isStatusProperty(name) && dbus.dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t on = FALSE;
                dbus.dbus_message_iter_get_basic(&value, &on);
                // A false value doesn't settle it: with IsEnabled false and ScreenReaderEnabled
                // true, the first entry is passed over and the second gives true.
                if (on) return true;
            }
        }
        if (!dbus.dbus_message_iter_next(&entries)) break;
    }
    return false;
}

// A call to the service, never starting it: where it is not running, no
// screen reader is either (one starts it).
DBusMessage* serviceCall(const DBusLibrary& dbus, const char* interface, const char* method) {
    DBusMessage* call = dbus.dbus_message_new_method_call(kService, kPath, interface, method);
    if (call != nullptr) dbus.dbus_message_set_auto_start(call, FALSE);
    return call;
}

// The answer to a call made here, or null when there was none in time.
DBusMessage* answer(const DBusLibrary& dbus, BusConnection& bus, DBusMessage* call,
                    BusConnection::Clock::time_point deadline) {
    // Takes over the caller's reference to the call and hands back a reply the caller must
    // release. A call that could not be built arrives as null and ends like one without a reply.
    if (call == nullptr) return nullptr;
    DBusMessage* reply = bus.call(call, deadline);
    dbus.dbus_message_unref(call);
    return reply;
}

// Gives two results: `answered` says whether a reply came at all, the return value whether the bus
// took the rule. An error reply sets the first and leaves the second false.
bool addMatch(const DBusLibrary& dbus, BusConnection& bus, const char* rule, BusConnection::Clock::time_point deadline,
             bool& answered) {
    DBusMessage* call = dbus.dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                          "org.freedesktop.DBus", "AddMatch");
    if (call != nullptr && !dbus.dbus_message_append_args(call, DBUS_TYPE_STRING, &rule, DBUS_TYPE_INVALID)) {
        // A message whose argument could not be appended is dropped rather than sent incomplete;
        // the null then reads as unanswered.
        dbus.dbus_message_unref(call);
        call = nullptr;
    }
    DBusMessage* reply = answer(dbus, bus, call, deadline);
    answered = reply != nullptr;
    const bool taken = answered && dbus.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    if (reply != nullptr) dbus.dbus_message_unref(reply);
    return taken;
}

}  // namespace

AccessibilityStatus askAccessibilityStatus(const DBusLibrary& dbus, BusConnection& session,
                                           BusConnection::Clock::time_point deadline) {
    DBusMessage* call = serviceCall(dbus, "org.freedesktop.DBus.Properties", "GetAll");
    const char* interface = kStatus;
    if (call != nullptr && !dbus.dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        dbus.dbus_message_unref(call);
        call = nullptr;
    }
    DBusMessage* reply = answer(dbus, session, call, deadline);
    if (reply == nullptr) return AccessibilityStatus::Unanswered;
    // An error is the bus's answer for a service it does not have (or refused): off for now.
    bool on = false;
    // A reply without arguments fails the init, so `on` stays false and the status is Off, as for
    // an error reply.
    DBusMessageIter arguments;
    if (dbus.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus.dbus_message_iter_init(reply, &arguments))
        on = eitherOn(dbus, arguments);
    dbus.dbus_message_unref(reply);
    return on ? AccessibilityStatus::On : AccessibilityStatus::Off;
}

// An error reply, an argument that is no string and an empty address all give none, just as
// silence does.
std::optional<std::string> askAccessibilityBus(const DBusLibrary& dbus, BusConnection& session,
                                               BusConnection::Clock::time_point deadline) {
    DBusMessage* reply = answer(dbus, session, serviceCall(dbus, kService, "GetAddress"), deadline);
    if (reply == nullptr) return std::nullopt;
    std::optional<std::string> address;
    DBusMessageIter arguments;
    if (dbus.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN && dbus.dbus_message_iter_init(reply, &arguments) &&
        dbus.dbus_message_iter_get_arg_type(&arguments) == DBUS_TYPE_STRING) {
        const char* text = nullptr;
        dbus.dbus_message_iter_get_basic(&arguments, &text);
        // The text belongs to the reply, so it is copied into the string before the reply is
        // released.
        if (text != nullptr && *text != '\0') address = text;
    }
    dbus.dbus_message_unref(reply);
    return address;
}

Following followAccessibilityStatus(const DBusLibrary& dbus, BusConnection& session,
                                    BusConnection::Clock::time_point deadline) {
    bool answered = false;
    const bool changes = addMatch(dbus, session,
                                 "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
                                 "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                 "arg0='org.a11y.Status'",
                                 deadline, answered);
    if (!answered) return Following::Unanswered;
    // If the first rule is refused the second is not sent, and `answered` keeps its true from the
    // first call, so the result is Refused rather than Unanswered.
    const bool starts = changes && addMatch(dbus, session,
                                           "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                           "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                           "arg0='org.a11y.Bus'",
                                           deadline, answered);
    if (!answered) return Following::Unanswered;
    return starts ? Following::Yes : Following::Refused;
}

// Only reads the message; its reference stays with the caller. Both signals of interest begin with
// a string, so that is read before telling them apart.
StatusNews statusNews(const DBusLibrary& dbus, DBusMessage* message) {
    DBusMessageIter arguments;
    if (!dbus.dbus_message_iter_init(message, &arguments) || dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING)
        return StatusNews::None;
    const char* first = nullptr;
    dbus.dbus_message_iter_get_basic(&arguments, &first);
    if (first == nullptr) return StatusNews::None;
    if (dbus.dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged")) {
        // (name, old owner, new owner): a new owner is the service started.
        const char* owner = nullptr;
        // Two steps on from the name, past the old owner, stands the new one. An owner such as
        // ":1.42" gives AskAgain, since a start says nothing of the status itself; an empty one
        // means the service left, and gives None.
        if (std::strcmp(first, kService) != 0 || !dbus.dbus_message_iter_next(&arguments) ||
            !dbus.dbus_message_iter_next(&arguments) || dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_STRING)
            return StatusNews::None;
        dbus.dbus_message_iter_get_basic(&arguments, &owner);
        return owner != nullptr && *owner != '\0' ? StatusNews::AskAgain : StatusNews::None;
    }
    if (!dbus.dbus_message_is_signal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged") ||
        std::strcmp(first, kStatus) != 0 || !dbus.dbus_message_iter_next(&arguments))
        return StatusNews::None;
    // eitherOn walks the array with iterators of its own, so `arguments` still stands at the array
    // and the next step reaches the invalidated names. A property changed to false is no news by
    // itself: with no status property invalidated, the result is None.
    if (eitherOn(dbus, arguments)) return StatusNews::On;
    // (interface, changed, invalidated): a property said changed without its value.
    if (!dbus.dbus_message_iter_next(&arguments) || dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return StatusNews::None;
    DBusMessageIter names;
    dbus.dbus_message_iter_recurse(&arguments, &names);
    // Bounded like the entries in eitherOn; one status property among the names is enough to ask
    // again.
    for (int name = 0; name < 64 && dbus.dbus_message_iter_get_arg_type(&names) == DBUS_TYPE_STRING; ++name) {
        const char* property = nullptr;
        dbus.dbus_message_iter_get_basic(&names, &property);
        if (property != nullptr && isStatusProperty(property)) return StatusNews::AskAgain;
        if (!dbus.dbus_message_iter_next(&names)) break;
    }
    return StatusNews::None;
}

}  // namespace platform
