/*
 * Fills a table of function pointers from four shared libraries opened at run time, and hands it
 * out only when it is complete. The libraries are opened in a chain, each only if the one before
 * it opened, and every symbol is looked up by the name of its table field. A missing library or
 * symbol clears the bridge's init pointer, which loadAtkLibrary reads as the mark of an unusable
 * table.
 */
#include "platform/desktop/linux/accessibility/atk_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    // To dlsym a null handle is RTLD_DEFAULT, a search of what the program already has loaded; the
    // check keeps a library that did not open from yielding functions found elsewhere.
    void* symbol = library != nullptr ? ::dlsym(library, name) : nullptr;
    // A function pointer held as an object pointer, as dlsym gives it.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

AtkLibrary load() {
    AtkLibrary table{};
    // The bridge brings ATK, GObject and GLib with it; each is named by its
    // soname, so the copies it loaded are the ones found here.
    void* bridge = ::dlopen("libatk-bridge-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    void* atk = bridge != nullptr ? ::dlopen("libatk-1.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* gobject = atk != nullptr ? ::dlopen("libgobject-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    void* glib = gobject != nullptr ? ::dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    bool found = glib != nullptr;
// The lookup stands left of the && so that it runs even after an earlier miss: every field is
// written, with null where the symbol is absent.
#define LAUNCHER_FIND(library, name) found = find(library, #name, table.name) && found
    LAUNCHER_FIND(glib, g_main_context_default);
    LAUNCHER_FIND(glib, g_main_context_acquire);
    LAUNCHER_FIND(glib, g_main_context_prepare);
    LAUNCHER_FIND(glib, g_main_context_query);
    LAUNCHER_FIND(glib, g_main_context_check);
    LAUNCHER_FIND(glib, g_main_context_dispatch);
    LAUNCHER_FIND(glib, g_main_context_iteration);
    LAUNCHER_FIND(glib, g_log_set_default_handler);
    LAUNCHER_FIND(glib, g_log_set_writer_func);
    LAUNCHER_FIND(gobject, g_type_register_static);
    LAUNCHER_FIND(gobject, g_type_add_interface_static);
    LAUNCHER_FIND(gobject, g_type_class_ref);
    LAUNCHER_FIND(gobject, g_type_class_peek);
    LAUNCHER_FIND(gobject, g_type_default_interface_ref);
    LAUNCHER_FIND(gobject, g_type_default_interface_peek);
    LAUNCHER_FIND(gobject, g_type_from_name);
    LAUNCHER_FIND(gobject, g_object_new);
    LAUNCHER_FIND(gobject, g_object_ref);
    LAUNCHER_FIND(gobject, g_object_unref);
    LAUNCHER_FIND(gobject, g_object_notify);
    LAUNCHER_FIND(gobject, g_signal_emit_by_name);
    LAUNCHER_FIND(gobject, g_signal_lookup);
    LAUNCHER_FIND(gobject, g_signal_add_emission_hook);
    LAUNCHER_FIND(gobject, g_signal_remove_emission_hook);
    LAUNCHER_FIND(atk, atk_object_get_type);
    LAUNCHER_FIND(atk, atk_util_get_type);
    LAUNCHER_FIND(atk, atk_component_get_type);
    LAUNCHER_FIND(atk, atk_action_get_type);
    LAUNCHER_FIND(atk, atk_window_get_type);
    LAUNCHER_FIND(atk, atk_object_initialize);
    LAUNCHER_FIND(atk, atk_object_notify_state_change);
    LAUNCHER_FIND(atk, atk_state_set_new);
    LAUNCHER_FIND(atk, atk_state_set_add_state);
    LAUNCHER_FIND(atk, atk_relation_set_new);
    LAUNCHER_FIND(atk, atk_relation_set_add_relation_by_type);
    LAUNCHER_FIND(bridge, atk_bridge_adaptor_init);
#undef LAUNCHER_FIND
    // One pointer answers for the whole table: with only atk_state_set_new missing, the bridge's
    // init is cleared too, though it was found.
    if (!found) table.atk_bridge_adaptor_init = nullptr;
    return table;
}

}  // namespace

const AtkLibrary* loadAtkLibrary() {
    // Initialised once, even when several threads call first together; a failed load is kept as
    // well and not tried again.
    static const AtkLibrary table = load();
    return table.atk_bridge_adaptor_init != nullptr ? &table : nullptr;
}

}  // namespace platform
