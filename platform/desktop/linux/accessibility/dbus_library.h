#pragma once
// D-Bus's own library (libdbus-1, which SDL itself loads for input methods),
// loaded at run time: the launcher asks the system for it at no link time, and
// runs as before where it is missing. Only its header's types are used at
// build time; every function is reached through this table. The launcher
// makes and reads messages with it, and carries them on connections of its
// own (bus_connection.h).

#include <dbus/dbus.h>

namespace platform {

struct DBusLibrary {
    void (*dbus_error_init)(DBusError*);
    void (*dbus_error_free)(DBusError*);
    void (*dbus_free)(void*);
    dbus_bool_t (*dbus_parse_address)(const char*, DBusAddressEntry***, int*, DBusError*);
    const char* (*dbus_address_entry_get_method)(DBusAddressEntry*);
    const char* (*dbus_address_entry_get_value)(DBusAddressEntry*, const char*);
    void (*dbus_address_entries_free)(DBusAddressEntry**);
    DBusMessage* (*dbus_message_new_method_call)(const char*, const char*, const char*, const char*);
    dbus_bool_t (*dbus_message_append_args)(DBusMessage*, int, ...);
    void (*dbus_message_set_auto_start)(DBusMessage*, dbus_bool_t);
    void (*dbus_message_set_serial)(DBusMessage*, dbus_uint32_t);
    dbus_bool_t (*dbus_message_marshal)(DBusMessage*, char**, int*);
    DBusMessage* (*dbus_message_demarshal)(const char*, int, DBusError*);
    int (*dbus_message_demarshal_bytes_needed)(const char*, int);
    int (*dbus_message_get_type)(DBusMessage*);
    dbus_uint32_t (*dbus_message_get_reply_serial)(DBusMessage*);
    dbus_bool_t (*dbus_message_is_signal)(DBusMessage*, const char*, const char*);
    const char* (*dbus_message_get_error_name)(DBusMessage*);
    void (*dbus_message_unref)(DBusMessage*);
    dbus_bool_t (*dbus_message_iter_init)(DBusMessage*, DBusMessageIter*);
    int (*dbus_message_iter_get_arg_type)(DBusMessageIter*);
    void (*dbus_message_iter_recurse)(DBusMessageIter*, DBusMessageIter*);
    dbus_bool_t (*dbus_message_iter_next)(DBusMessageIter*);
    void (*dbus_message_iter_get_basic)(DBusMessageIter*, void*);
};

// The table, loaded once and kept, as SDL keeps its own; null when the
// library or a function is missing.
const DBusLibrary* loadDBusLibrary();

}  // namespace platform
