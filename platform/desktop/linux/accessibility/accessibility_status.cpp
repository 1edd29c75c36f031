#include "platform/desktop/linux/accessibility/accessibility_status.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

#include <cstring>
#include <string_view>

namespace platform {

namespace {

// How long the window's loop may wait for the answer: a bus answers in well
// under a millisecond; one that does not within this is not asked again.
constexpr int answerMilliseconds = 250;

struct DBusLibrary {
    void (*dbus_error_init)(DBusError*);
    void (*dbus_error_free)(DBusError*);
    DBusConnection* (*dbus_connection_open_private)(const char*, DBusError*);
    void (*dbus_connection_close)(DBusConnection*);
    void (*dbus_connection_unref)(DBusConnection*);
    dbus_bool_t (*dbus_connection_send)(DBusConnection*, DBusMessage*, dbus_uint32_t*);
    DBusMessage* (*dbus_connection_send_with_reply_and_block)(DBusConnection*, DBusMessage*, int, DBusError*);
    DBusMessage* (*dbus_message_new_method_call)(const char*, const char*, const char*, const char*);
    dbus_bool_t (*dbus_message_append_args)(DBusMessage*, int, ...);
    void (*dbus_message_set_auto_start)(DBusMessage*, dbus_bool_t);
    void (*dbus_message_unref)(DBusMessage*);
    dbus_bool_t (*dbus_message_iter_init)(DBusMessage*, DBusMessageIter*);
    int (*dbus_message_iter_get_arg_type)(DBusMessageIter*);
    void (*dbus_message_iter_recurse)(DBusMessageIter*, DBusMessageIter*);
    dbus_bool_t (*dbus_message_iter_next)(DBusMessageIter*);
    void (*dbus_message_iter_get_basic)(DBusMessageIter*, void*);
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    // A function pointer held as an object pointer, as dlsym gives it.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

// Loaded once and kept, as SDL keeps its own; null when missing.
const DBusLibrary* loadDBus() {
    static const DBusLibrary* loaded = [] {
        static DBusLibrary table{};
        void* library = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) return static_cast<const DBusLibrary*>(nullptr);
        bool found = true;
#define LAUNCHER_FIND(name) found = find(library, #name, table.name) && found
        LAUNCHER_FIND(dbus_error_init);
        LAUNCHER_FIND(dbus_error_free);
        LAUNCHER_FIND(dbus_connection_open_private);
        LAUNCHER_FIND(dbus_connection_close);
        LAUNCHER_FIND(dbus_connection_unref);
        LAUNCHER_FIND(dbus_connection_send);
        LAUNCHER_FIND(dbus_connection_send_with_reply_and_block);
        LAUNCHER_FIND(dbus_message_new_method_call);
        LAUNCHER_FIND(dbus_message_append_args);
        LAUNCHER_FIND(dbus_message_set_auto_start);
        LAUNCHER_FIND(dbus_message_unref);
        LAUNCHER_FIND(dbus_message_iter_init);
        LAUNCHER_FIND(dbus_message_iter_get_arg_type);
        LAUNCHER_FIND(dbus_message_iter_recurse);
        LAUNCHER_FIND(dbus_message_iter_next);
        LAUNCHER_FIND(dbus_message_iter_get_basic);
#undef LAUNCHER_FIND
        return found ? static_cast<const DBusLibrary*>(&table) : nullptr;
    }();
    return loaded;
}

// The answer to GetAll: a{sv}. Either property true is enough; anything else
// in it, of any type, is passed over.
bool eitherOn(const DBusLibrary& dbus, DBusMessage* reply) {
    DBusMessageIter arguments, entries;
    if (!dbus.dbus_message_iter_init(reply, &arguments) || dbus.dbus_message_iter_get_arg_type(&arguments) != DBUS_TYPE_ARRAY)
        return false;
    dbus.dbus_message_iter_recurse(&arguments, &entries);
    // The service has a handful of properties; a bound against a flood.
    for (int entry = 0; entry < 64 && dbus.dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY; ++entry) {
        DBusMessageIter pair, value;
        dbus.dbus_message_iter_recurse(&entries, &pair);
        const char* name = nullptr;
        if (dbus.dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_STRING) dbus.dbus_message_iter_get_basic(&pair, &name);
        if (name != nullptr && dbus.dbus_message_iter_next(&pair) && dbus.dbus_message_iter_get_arg_type(&pair) == DBUS_TYPE_VARIANT) {
            dbus.dbus_message_iter_recurse(&pair, &value);
            const std::string_view property(name);
            if ((property == "IsEnabled" || property == "ScreenReaderEnabled") &&
                dbus.dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_BOOLEAN) {
                dbus_bool_t on = FALSE;
                dbus.dbus_message_iter_get_basic(&value, &on);
                if (on) return true;
            }
        }
        if (!dbus.dbus_message_iter_next(&entries)) break;
    }
    return false;
}

AccessibilityStatus ask(const DBusLibrary& dbus, DBusConnection* connection) {
    // A bus takes no call before the greeting; its answer is not waited for,
    // the call's own answer comes after it.
    DBusMessage* hello = dbus.dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                           "org.freedesktop.DBus", "Hello");
    if (hello == nullptr) return AccessibilityStatus::Unanswered;
    const bool greeted = dbus.dbus_connection_send(connection, hello, nullptr);
    dbus.dbus_message_unref(hello);
    if (!greeted) return AccessibilityStatus::Unanswered;

    DBusMessage* call = dbus.dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                          "org.freedesktop.DBus.Properties", "GetAll");
    if (call == nullptr) return AccessibilityStatus::Unanswered;
    const char* interface = "org.a11y.Status";
    if (!dbus.dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_INVALID)) {
        dbus.dbus_message_unref(call);
        return AccessibilityStatus::Unanswered;
    }
    // Not started for this question: where the service is not running, no
    // screen reader is either (one starts it), and the window asks again later.
    dbus.dbus_message_set_auto_start(call, FALSE);
    DBusError error;
    dbus.dbus_error_init(&error);
    DBusMessage* reply = dbus.dbus_connection_send_with_reply_and_block(connection, call, answerMilliseconds, &error);
    dbus.dbus_message_unref(call);
    if (reply == nullptr) {
        // The bus answered for a service it does not have (or refused): off for now.
        const bool answered = error.name != nullptr && std::strcmp(error.name, DBUS_ERROR_NO_REPLY) != 0 &&
                              std::strcmp(error.name, DBUS_ERROR_DISCONNECTED) != 0 &&
                              std::strcmp(error.name, DBUS_ERROR_TIMEOUT) != 0;
        dbus.dbus_error_free(&error);
        return answered ? AccessibilityStatus::Off : AccessibilityStatus::Unanswered;
    }
    const bool on = eitherOn(dbus, reply);
    dbus.dbus_message_unref(reply);
    return on ? AccessibilityStatus::On : AccessibilityStatus::Off;
}

}  // namespace

AccessibilityStatus askAccessibilityStatus(const char* sessionBusAddress) {
    if (sessionBusAddress == nullptr || *sessionBusAddress == '\0') return AccessibilityStatus::Unanswered;
    const DBusLibrary* dbus = loadDBus();
    if (dbus == nullptr) return AccessibilityStatus::Unanswered;
    DBusError error;
    dbus->dbus_error_init(&error);
    DBusConnection* connection = dbus->dbus_connection_open_private(sessionBusAddress, &error);
    dbus->dbus_error_free(&error);
    if (connection == nullptr) return AccessibilityStatus::Unanswered;
    const AccessibilityStatus status = ask(*dbus, connection);
    dbus->dbus_connection_close(connection);
    dbus->dbus_connection_unref(connection);
    return status;
}

}  // namespace platform
