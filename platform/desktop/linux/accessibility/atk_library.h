#pragma once
// The accessibility libraries (ATK, its AT-SPI bridge, GObject and GLib),
// loaded at run time: the program asks the system for none of them at link
// time, and runs as before where they are missing. Only their headers' types
// are used at build time; every function is reached through this table.

#include <atk/atk.h>

namespace platform {

struct AtkLibrary {
    // GLib
    GMainContext* (*g_main_context_default)();
    gboolean (*g_main_context_acquire)(GMainContext*);
    gboolean (*g_main_context_prepare)(GMainContext*, gint*);
    gint (*g_main_context_query)(GMainContext*, gint, gint*, GPollFD*, gint);
    gboolean (*g_main_context_check)(GMainContext*, gint, GPollFD*, gint);
    void (*g_main_context_dispatch)(GMainContext*);
    gboolean (*g_main_context_iteration)(GMainContext*, gboolean);
    GLogFunc (*g_log_set_default_handler)(GLogFunc, gpointer);
    void (*g_log_set_writer_func)(GLogWriterFunc, gpointer, GDestroyNotify);
    // GObject
    GType (*g_type_register_static)(GType, const gchar*, const GTypeInfo*, GTypeFlags);
    void (*g_type_add_interface_static)(GType, GType, const GInterfaceInfo*);
    gpointer (*g_type_class_ref)(GType);
    gpointer (*g_type_class_peek)(GType);
    gpointer (*g_type_default_interface_ref)(GType);
    gpointer (*g_type_default_interface_peek)(GType);
    GType (*g_type_from_name)(const gchar*);
    gpointer (*g_object_new)(GType, const gchar*, ...);
    gpointer (*g_object_ref)(gpointer);
    void (*g_object_unref)(gpointer);
    void (*g_object_notify)(GObject*, const gchar*);
    void (*g_signal_emit_by_name)(gpointer, const gchar*, ...);
    guint (*g_signal_lookup)(const gchar*, GType);
    gulong (*g_signal_add_emission_hook)(guint, GQuark, GSignalEmissionHook, gpointer, GDestroyNotify);
    void (*g_signal_remove_emission_hook)(guint, gulong);
    // ATK
    GType (*atk_object_get_type)();
    GType (*atk_util_get_type)();
    GType (*atk_component_get_type)();
    GType (*atk_action_get_type)();
    GType (*atk_window_get_type)();
    void (*atk_object_initialize)(AtkObject*, gpointer);
    void (*atk_object_notify_state_change)(AtkObject*, AtkState, gboolean);
    AtkStateSet* (*atk_state_set_new)();
    gboolean (*atk_state_set_add_state)(AtkStateSet*, AtkStateType);
    AtkRelationSet* (*atk_relation_set_new)();
    void (*atk_relation_set_add_relation_by_type)(AtkRelationSet*, AtkRelationType, AtkObject*);
    // the bridge
    int (*atk_bridge_adaptor_init)(int*, char***);
};

// The table, loaded once; null when a library or a function is missing. The
// libraries stay loaded for the rest of the run.
const AtkLibrary* loadAtkLibrary();

}  // namespace platform
