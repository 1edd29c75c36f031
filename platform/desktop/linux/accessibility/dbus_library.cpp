/*
 * Opens libdbus at run time and fills one table of function pointers from it, each looked up by
 * its field's name. The first call does the work and its outcome, success or failure, is kept for
 * later ones. Callers get the complete table or null, not a partly filled one.
 */
#include "platform/desktop/linux/accessibility/dbus_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    void* symbol = ::dlsym(library, name);
    // A function pointer held as an object pointer, as dlsym gives it.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

}  // namespace

const DBusLibrary* loadDBusLibrary() {
    static const DBusLibrary* loaded = [] {
        // Static, as the pointer handed out must outlive this lambda.
        static DBusLibrary table{};
        void* library = ::dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        // Returning here also keeps a null handle from dlsym, which would take it as a search of
        // everything already loaded.
        if (library == nullptr) return static_cast<const DBusLibrary*>(nullptr);
        bool found = true;
// The lookup comes before the &&, so one miss does not skip the rest.
#define LAUNCHER_FIND(name) found = find(library, #name, table.name) && found
        LAUNCHER_FIND(dbus_error_init);
        LAUNCHER_FIND(dbus_error_free);
        LAUNCHER_FIND(dbus_free);
        LAUNCHER_FIND(dbus_parse_address);
        LAUNCHER_FIND(dbus_address_entry_get_method);
        LAUNCHER_FIND(dbus_address_entry_get_value);
        LAUNCHER_FIND(dbus_address_entries_free);
        LAUNCHER_FIND(dbus_message_new_method_call);
        LAUNCHER_FIND(dbus_message_append_args);
        LAUNCHER_FIND(dbus_message_set_auto_start);
        LAUNCHER_FIND(dbus_message_set_serial);
        LAUNCHER_FIND(dbus_message_marshal);
        LAUNCHER_FIND(dbus_message_demarshal);
        LAUNCHER_FIND(dbus_message_demarshal_bytes_needed);
        LAUNCHER_FIND(dbus_message_get_type);
        LAUNCHER_FIND(dbus_message_get_reply_serial);
        LAUNCHER_FIND(dbus_message_is_signal);
        LAUNCHER_FIND(dbus_message_get_error_name);
        LAUNCHER_FIND(dbus_message_unref);
        LAUNCHER_FIND(dbus_message_iter_init);
        LAUNCHER_FIND(dbus_message_iter_get_arg_type);
        LAUNCHER_FIND(dbus_message_iter_recurse);
        LAUNCHER_FIND(dbus_message_iter_next);
        LAUNCHER_FIND(dbus_message_iter_get_basic);
#undef LAUNCHER_FIND
        // The library is left open in either case; closing it could leave the table's pointers
        // dangling.
        return found ? static_cast<const DBusLibrary*>(&table) : nullptr;
    }();
    return loaded;
}

}  // namespace platform
