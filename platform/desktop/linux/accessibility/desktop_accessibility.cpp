#include "platform/desktop/linux/accessibility/desktop_accessibility.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/accessible_items.h"
#include "platform/runtime/form.h"
#include "platform/runtime/utf8.h"
#include "platform/desktop/linux/accessibility/atk_library.h"
#include "platform/desktop/linux/descriptor_watch.h"
#include "platform/desktop/linux/input/x11_keys.h"

namespace platform {

namespace {

enum class Kind : int { Application, Frame, Label, Report, ReportText, ReportButton };

bool ofReport(Kind kind) { return kind == Kind::Report || kind == Kind::ReportText || kind == Kind::ReportButton; }

// An accessible object as GObject lays it out: ATK's object, then ours.
struct Object {
    AtkObject atk;
    Kind kind;
    const Label* label;  // compared, never followed: the label may be gone
    gboolean gone;
};

bool refusedByEnvironment() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    return off != nullptr && std::string_view(off) == "1";
}

}  // namespace

struct DesktopAccessibility::State {
    State(const AtkLibrary& library, Form& window, SDL_Window* sdlWindow, Uint32 wake)
        : atk(library), form(window), sdl(sdlWindow), wakeType(wake), watch(wake) {}

    const AtkLibrary& atk;
    Form& form;
    SDL_Window* sdl;
    std::string programName, title;
    Uint32 wakeType;
    GType objectType = 0, componentType = 0, labelType = 0;
    AtkObject* application = nullptr;
    AtkObject* frame = nullptr;

    // The report while it is up: its window, what it says, its text's and
    // button's places in it, and its objects.
    struct Report {
        SDL_Window* window = nullptr;
        std::string title, text;
        SDL_Rect textBox{}, button{};
        AtkObject* alert = nullptr;
        AtkObject* message = nullptr;
        AtkObject* ok = nullptr;
        bool focused = false;
    };
    std::optional<Report> report;
    bool reportDismissed = false;

    // The items, as the form has them now, and each label's place among them.
    std::vector<AccessibleItem> items;
    std::unordered_map<const Label*, std::size_t> placeOf;
    bool itemsStale = true;
    // The objects made so far, by label, with their names as told.
    struct Child {
        AtkObject* object;
        std::string name;
    };
    std::map<const Label*, Child> children;

    // What the bridge was told last.
    std::vector<const Label*> toldLabels;
    const Label* toldFocus = nullptr;
    bool toldActive = false;

    // Noted since.
    bool focused = false;
    bool labelsChanged = false;
    std::set<const Label*> renamed;
    std::vector<const Label*> actions;

    // The GLib context, as last prepared.
    GMainContext* context = nullptr;
    std::vector<GPollFD> descriptors;
    gint priority = 0;
    bool prepared = false;
    DescriptorWatch watch;

    // The bridge's event listeners: ours by id, each a signal's emission hook.
    struct Listener {
        guint signal;
        gulong hook;
    };
    std::map<guint, Listener> listeners;
    guint nextListener = 1;
    bool greetingDue = false;
    // The bridge's key event listeners, offered every key before the window
    // acts on it.
    struct KeyListener {
        AtkKeySnoopFunc listener;
        gpointer data;
    };
    std::map<guint, KeyListener> keyListeners;
    guint nextKeyListener = 1;

    // Stops the watch and answers what it found waiting on the bridge's
    // connections, leaving the context with no wait prepared.
    void answerWaiting() {
        std::vector<pollfd> polled = watch.stop();
        if (!prepared) return;
        prepared = false;
        for (std::size_t i = 0; i < polled.size() && i < descriptors.size(); ++i)
            descriptors[i].revents = static_cast<gushort>(polled[i].revents);
        if (atk.g_main_context_check(context, priority, descriptors.data(), static_cast<gint>(descriptors.size())))
            atk.g_main_context_dispatch(context);
    }

    const std::vector<AccessibleItem>& current() {
        if (itemsStale) {
            items = accessibleItems(form, focused);
            placeOf.clear();
            for (std::size_t i = 0; i < items.size(); ++i) placeOf.emplace(items[i].label, i);
            itemsStale = false;
        }
        return items;
    }
    const AccessibleItem* itemOf(const Object* object) {
        if (object->gone) return nullptr;
        current();
        const auto found = placeOf.find(object->label);
        return found != placeOf.end() ? &items[found->second] : nullptr;
    }
    // `acts`: a label's object with an action to offer.
    AtkObject* make(Kind kind, const Label* label, bool acts = false) {
        const GType type = acts ? labelType : kind == Kind::Application ? objectType : componentType;
        auto* object = static_cast<Object*>(atk.g_object_new(type, nullptr));
        object->kind = kind;
        object->label = label;
        atk.atk_object_initialize(&object->atk, nullptr);
        return &object->atk;
    }
    // The label's object, made when first needed.
    AtkObject* objectFor(const AccessibleItem& item) {
        auto found = children.find(item.label);
        if (found == children.end()) {
            AtkObject* object = make(Kind::Label, item.label, item.role == AccessibleRole::PushButton);
            found = children.emplace(item.label, Child{object, validUtf8(item.name)}).first;
        }
        return found->second.object;
    }
    // The object of a label among the items now, or null.
    AtkObject* objectOfLabel(const Label* label) {
        current();
        const auto found = placeOf.find(label);
        return found != placeOf.end() ? objectFor(items[found->second]) : nullptr;
    }
    void tellChanges();
};

namespace {

DesktopAccessibility::State* state = nullptr;  // one window, one tree

Object* objectOf(gpointer instance) { return static_cast<Object*>(instance); }

const gchar* nameOf(AtkObject* accessible) {
    const Object* object = objectOf(accessible);
    switch (object->kind) {
        case Kind::Application: return state->programName.c_str();
        case Kind::Frame: return state->title.c_str();
        case Kind::Label: break;
        case Kind::Report: return state->report && !object->gone ? state->report->title.c_str() : "";
        case Kind::ReportText: return state->report && !object->gone ? state->report->text.c_str() : "";
        case Kind::ReportButton: return "OK";
    }
    if (state->itemOf(object) == nullptr) return "";
    const auto found = state->children.find(object->label);
    return found != state->children.end() ? found->second.name.c_str() : "";
}

AtkObject* parentOf(AtkObject* accessible) {
    switch (objectOf(accessible)->kind) {
        case Kind::Application: return nullptr;
        case Kind::Frame: return state->application;
        case Kind::Label: return state->frame;
        case Kind::Report: return state->application;
        case Kind::ReportText:
        case Kind::ReportButton: return state->report ? state->report->alert : nullptr;
    }
    return nullptr;
}

gint childCount(AtkObject* accessible) {
    switch (objectOf(accessible)->kind) {
        case Kind::Application: return state->report ? 2 : 1;
        case Kind::Frame: return static_cast<gint>(state->current().size());
        case Kind::Report: return objectOf(accessible)->gone ? 0 : 2;
        case Kind::Label:
        case Kind::ReportText:
        case Kind::ReportButton: return 0;
    }
    return 0;
}

AtkObject* refChild(AtkObject* accessible, gint index) {
    AtkObject* child = nullptr;
    switch (objectOf(accessible)->kind) {
        case Kind::Application:
            if (index == 0) child = state->frame;
            if (index == 1 && state->report) child = state->report->alert;
            break;
        case Kind::Report:
            if (state->report && !objectOf(accessible)->gone)
                child = index == 0 ? state->report->message : index == 1 ? state->report->ok : nullptr;
            break;
        case Kind::ReportText:
        case Kind::ReportButton: break;
        case Kind::Frame:
            if (index >= 0 && static_cast<std::size_t>(index) < state->current().size())
                child = state->objectFor(state->items[static_cast<std::size_t>(index)]);
            break;
        case Kind::Label: break;
    }
    return child != nullptr ? static_cast<AtkObject*>((state->atk.g_object_ref)(child)) : nullptr;
}

gint indexInParent(AtkObject* accessible) {
    const Object* object = objectOf(accessible);
    switch (object->kind) {
        case Kind::Application: return -1;
        case Kind::Frame: return 0;
        case Kind::Label: break;
        case Kind::Report: return 1;
        case Kind::ReportText: return 0;
        case Kind::ReportButton: return 1;
    }
    const AccessibleItem* item = state->itemOf(object);
    return item != nullptr ? static_cast<gint>(item - state->items.data()) : -1;
}

AtkRole roleOf(AtkObject* accessible) {
    const Object* object = objectOf(accessible);
    switch (object->kind) {
        case Kind::Application: return ATK_ROLE_APPLICATION;
        case Kind::Frame: return ATK_ROLE_FRAME;
        case Kind::Label: break;
        case Kind::Report: return ATK_ROLE_ALERT;
        case Kind::ReportText: return ATK_ROLE_LABEL;
        case Kind::ReportButton: return ATK_ROLE_PUSH_BUTTON;
    }
    const AccessibleItem* item = state->itemOf(object);
    return item != nullptr && item->role == AccessibleRole::StaticText ? ATK_ROLE_LABEL : ATK_ROLE_PUSH_BUTTON;
}

AtkStateSet* statesOf(AtkObject* accessible) {
    const AtkLibrary& atk = state->atk;
    AtkStateSet* states = atk.atk_state_set_new();
    const Object* object = objectOf(accessible);
    if (ofReport(object->kind) && (object->gone || !state->report)) {
        atk.atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    const AccessibleItem* item = object->kind == Kind::Label ? state->itemOf(object) : nullptr;
    if (object->kind == Kind::Label && item == nullptr) {
        atk.atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    for (const AtkStateType shown : {ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SHOWING})
        atk.atk_state_set_add_state(states, shown);
    if (object->kind == Kind::Frame && state->focused) atk.atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    if (object->kind == Kind::Report) {
        atk.atk_state_set_add_state(states, ATK_STATE_MODAL);
        if (state->report->focused) atk.atk_state_set_add_state(states, ATK_STATE_ACTIVE);
    }
    if (object->kind == Kind::ReportButton) {
        // The report's one button holds its focus from the start.
        atk.atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
        if (state->report->focused) atk.atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    }
    if (item != nullptr && item->focusable) atk.atk_state_set_add_state(states, ATK_STATE_FOCUSABLE);
    if (item != nullptr && item->focused) atk.atk_state_set_add_state(states, ATK_STATE_FOCUSED);
    return states;
}

// The heading and the item it names, each pointing at the other, so that a
// screen reader says the heading with the item.
AtkRelationSet* relationsOf(AtkObject* accessible) {
    const AtkLibrary& atk = state->atk;
    AtkRelationSet* relations = atk.atk_relation_set_new();
    const Object* object = objectOf(accessible);
    const AccessibleItem* item = object->kind == Kind::Label ? state->itemOf(object) : nullptr;
    if (item == nullptr) return relations;
    const Label* labelledBy = item->labelledBy;
    const Label* labelFor = item->labelFor;
    if (AtkObject* heading = labelledBy != nullptr ? state->objectOfLabel(labelledBy) : nullptr)
        atk.atk_relation_set_add_relation_by_type(relations, ATK_RELATION_LABELLED_BY, heading);
    if (AtkObject* named = labelFor != nullptr ? state->objectOfLabel(labelFor) : nullptr)
        atk.atk_relation_set_add_relation_by_type(relations, ATK_RELATION_LABEL_FOR, named);
    return relations;
}

void initialiseObjectClass(gpointer klass, gpointer) {
    auto* objects = static_cast<AtkObjectClass*>(klass);
    objects->get_name = nameOf;
    objects->get_parent = parentOf;
    objects->get_n_children = childCount;
    objects->ref_child = refChild;
    objects->get_index_in_parent = indexInParent;
    objects->get_role = roleOf;
    objects->ref_state_set = statesOf;
    objects->ref_relation_set = relationsOf;
}

// Extents in the screen's pixels, or the window's (the frame's, which is the
// whole window: it has no border).
void extentsOf(AtkComponent* component, gint* x, gint* y, gint* width, gint* height, AtkCoordType coordinates) {
    *x = *y = *width = *height = 0;
    const Object* object = objectOf(component);
    if (ofReport(object->kind)) {
        if (!state->report || object->gone) return;
        int left = 0, top = 0;
        SDL_GetWindowPosition(state->report->window, &left, &top);
        SDL_Rect box{0, 0, 0, 0};
        SDL_GetWindowSize(state->report->window, &box.w, &box.h);
        if (object->kind == Kind::ReportText) box = state->report->textBox;
        if (object->kind == Kind::ReportButton) box = state->report->button;
        const bool onScreen = coordinates == ATK_XY_SCREEN || (object->kind == Kind::Report && coordinates == ATK_XY_PARENT);
        if (object->kind == Kind::Report || onScreen) {
            box.x += onScreen ? left : 0;
            box.y += onScreen ? top : 0;
        }
        *x = box.x;
        *y = box.y;
        *width = box.w;
        *height = box.h;
        return;
    }
    int left = 0, top = 0;
    SDL_GetWindowPosition(state->sdl, &left, &top);
    const bool onScreen = coordinates == ATK_XY_SCREEN || (object->kind == Kind::Frame && coordinates == ATK_XY_PARENT);
    if (!onScreen) left = top = 0;
    if (object->kind == Kind::Frame) {
        SDL_GetWindowSize(state->sdl, width, height);
        *x = left;
        *y = top;
        return;
    }
    const AccessibleItem* item = object->kind == Kind::Label ? state->itemOf(object) : nullptr;
    if (item == nullptr) return;
    *x = left + item->box.x;
    *y = top + item->box.y;
    *width = item->box.width;
    *height = item->box.height;
}

AtkObject* childAtPoint(AtkComponent* component, gint x, gint y, AtkCoordType coordinates) {
    if (objectOf(component)->kind == Kind::Report && state->report && !objectOf(component)->gone) {
        if (coordinates == ATK_XY_SCREEN || coordinates == ATK_XY_PARENT) {
            int left = 0, top = 0;
            SDL_GetWindowPosition(state->report->window, &left, &top);
            x -= left;
            y -= top;
        }
        const SDL_Point point{x, y};
        AtkObject* hit = SDL_PointInRect(&point, &state->report->button) ? state->report->ok
                         : SDL_PointInRect(&point, &state->report->textBox) ? state->report->message
                                                                            : nullptr;
        return hit != nullptr ? static_cast<AtkObject*>((state->atk.g_object_ref)(hit)) : nullptr;
    }
    if (objectOf(component)->kind != Kind::Frame) return nullptr;
    if (coordinates == ATK_XY_SCREEN || coordinates == ATK_XY_PARENT) {
        int left = 0, top = 0;
        SDL_GetWindowPosition(state->sdl, &left, &top);
        x -= left;
        y -= top;
    }
    const std::vector<AccessibleItem>& items = state->current();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const ItemBox& box = it->box;
        if (x >= box.x && y >= box.y && x < box.x + box.width && y < box.y + box.height)
            return static_cast<AtkObject*>((state->atk.g_object_ref)(state->objectFor(*it)));
    }
    return nullptr;
}

void initialiseComponent(gpointer iface, gpointer) {
    auto* component = static_cast<AtkComponentIface*>(iface);
    component->get_extents = extentsOf;
    component->ref_accessible_at_point = childAtPoint;
}

bool acts(AtkAction* action) {
    if (objectOf(action)->kind == Kind::ReportButton) return state->report.has_value() && !objectOf(action)->gone;
    const AccessibleItem* item = state->itemOf(objectOf(action));
    return item != nullptr && item->role == AccessibleRole::PushButton;
}

gint actionCount(AtkAction* action) { return acts(action) ? 1 : 0; }

// Carried out on the loop once the request is answered: a program start, a
// report or the program's end does not run inside a screen reader's call.
gboolean doAction(AtkAction* action, gint index) {
    if (index == 0 && objectOf(action)->kind == Kind::ReportButton && acts(action)) {
        state->reportDismissed = true;
        SDL_Event wake{};
        wake.type = state->wakeType;
        SDL_PushEvent(&wake);
        return TRUE;
    }
    // While the form's report is up, a press on the window is refused as it
    // comes: the form holds whether it is up, this bridge only asks.
    if (index != 0 || state->form.reporting() || !acts(action)) return FALSE;
    state->actions.push_back(objectOf(action)->label);
    SDL_Event wake{};
    wake.type = state->wakeType;
    SDL_PushEvent(&wake);
    return TRUE;
}

const gchar* actionName(AtkAction* action, gint index) { return index == 0 && acts(action) ? "click" : nullptr; }
const gchar* actionDescription(AtkAction* action, gint index) {
    return index == 0 && acts(action) ? "Does what a click on it does" : nullptr;
}
const gchar* actionKeys(AtkAction*, gint) { return ""; }

void initialiseAction(gpointer iface, gpointer) {
    auto* action = static_cast<AtkActionIface*>(iface);
    action->do_action = doAction;
    action->get_n_actions = actionCount;
    action->get_name = actionName;
    action->get_localized_name = actionName;
    action->get_description = actionDescription;
    action->get_keybinding = actionKeys;
}

AtkObject* root() { return state != nullptr ? state->application : nullptr; }
const gchar* toolkitName() { return "SDL"; }
const gchar* toolkitVersion() { return "2"; }

// "Toolkit:Type:signal" names the signal of a type whose emissions the bridge
// listens to; each is hooked for every object of that type.
guint addListener(GSignalEmissionHook listener, const gchar* eventType) {
    const std::string_view event(eventType != nullptr ? eventType : "");
    const auto first = event.find(':');
    const auto second = first == std::string_view::npos ? first : event.find(':', first + 1);
    if (second == std::string_view::npos) return 0;
    const std::string typeName(event.substr(first + 1, second - first - 1));
    std::string signalName(event.substr(second + 1));
    const AtkLibrary& atk = state->atk;
    const GType type = atk.g_type_from_name(typeName.c_str());
    // Only types whose signals are set up (classes and interfaces in use) are listened to.
    if (type == 0 || (atk.g_type_class_peek(type) == nullptr && atk.g_type_default_interface_peek(type) == nullptr))
        return 0;
    const guint signal = atk.g_signal_lookup(signalName.c_str(), type);
    if (signal == 0) return 0;
    const gulong hook = atk.g_signal_add_emission_hook(signal, 0, listener, nullptr, nullptr);
    // A screen reader has come to listen: it is greeted.
    if (state->listeners.empty()) state->greetingDue = true;
    const guint id = state->nextListener++;
    state->listeners.emplace(id, DesktopAccessibility::State::Listener{signal, hook});
    return id;
}

void removeListener(guint id) {
    const auto found = state->listeners.find(id);
    if (found == state->listeners.end()) return;
    state->atk.g_signal_remove_emission_hook(found->second.signal, found->second.hook);
    state->listeners.erase(found);
}

// SDL hands over the X server's own events only while a screen reader
// listens to keys: otherwise keys cost nothing more than they always did.
guint addKeyListener(AtkKeySnoopFunc listener, gpointer data) {
    if (state == nullptr || listener == nullptr) return 0;
    const guint id = state->nextKeyListener++;
    state->keyListeners.emplace(id, DesktopAccessibility::State::KeyListener{listener, data});
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return id;
}

void removeKeyListener(guint id) {
    if (state == nullptr || state->keyListeners.erase(id) == 0) return;
    if (state->keyListeners.empty()) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void silence(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}
GLogWriterOutput silenceStructured(GLogLevelFlags, const GLogField*, gsize, gpointer) { return G_LOG_WRITER_HANDLED; }

}  // namespace

void DesktopAccessibility::State::tellChanges() {
    const std::vector<AccessibleItem>& now = current();
    if (labelsChanged) {
        labelsChanged = false;
        // Gone first, from the last, so that each index is the one it had.
        for (std::size_t i = toldLabels.size(); i-- > 0;) {
            const Label* label = toldLabels[i];
            if (placeOf.contains(label)) continue;
            auto found = children.find(label);
            AtkObject* object = found != children.end() ? found->second.object : make(Kind::Label, label);
            objectOf(object)->gone = TRUE;
            if (found != children.end()) children.erase(found);
            atk.atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
            atk.g_signal_emit_by_name(frame, "children-changed::remove", static_cast<guint>(i), object);
            atk.g_object_unref(object);
            if (toldFocus == label) toldFocus = nullptr;
        }
        const std::set<const Label*> before(toldLabels.begin(), toldLabels.end());
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (before.contains(now[i].label)) continue;
            atk.g_signal_emit_by_name(frame, "children-changed::add", static_cast<guint>(i), objectFor(now[i]));
        }
        toldLabels.clear();
        for (const AccessibleItem& item : now) toldLabels.push_back(item.label);
    }
    for (const Label* label : renamed) {
        const auto found = children.find(label);
        const auto place = placeOf.find(label);
        if (found == children.end() || place == placeOf.end()) continue;
        std::string name = validUtf8(now[place->second].name);
        if (name == found->second.name) continue;
        found->second.name = std::move(name);
        atk.g_object_notify(reinterpret_cast<GObject*>(found->second.object), "accessible-name");
    }
    renamed.clear();
    // A screen reader that has just come hears the window and its focus, as
    // if the window had just gained the focus; where it has not the focus, it
    // hears them as it gains it.
    if (greetingDue) {
        greetingDue = false;
        if (focused) {
            toldActive = false;
            toldFocus = nullptr;
        }
    }
    if (toldActive != focused) {
        toldActive = focused;
        atk.atk_object_notify_state_change(frame, ATK_STATE_ACTIVE, focused);
        atk.g_signal_emit_by_name(frame, focused ? "activate" : "deactivate");
    }
    const auto focusedItem = std::find_if(now.begin(), now.end(), [](const AccessibleItem& item) { return item.focused; });
    const Label* focus = focusedItem != now.end() ? focusedItem->label : nullptr;
    if (focus != toldFocus) {
        if (const auto old = children.find(toldFocus); toldFocus != nullptr && old != children.end())
            atk.atk_object_notify_state_change(old->second.object, ATK_STATE_FOCUSED, FALSE);
        toldFocus = focus;
        if (focusedItem != now.end()) atk.atk_object_notify_state_change(objectFor(*focusedItem), ATK_STATE_FOCUSED, TRUE);
    }
}

std::unique_ptr<DesktopAccessibility> DesktopAccessibility::start(Form& form, SDL_Window* window,
                                                                  const std::string& programName,
                                                                  const std::string& title,
                                                                  const std::string& accessibilityBus) {
    if (state != nullptr || refusedByEnvironment()) return nullptr;
    const AtkLibrary* atk = loadAtkLibrary();
    if (atk == nullptr) return nullptr;
    const Uint32 wake = SDL_RegisterEvents(1);
    if (wake == static_cast<Uint32>(-1)) return nullptr;
    // What the libraries would say when they find no bus is of no use to a player.
    atk->g_log_set_default_handler(silence, nullptr);
    static bool writerSet = false;
    if (!writerSet) atk->g_log_set_writer_func(silenceStructured, nullptr, nullptr);
    writerSet = true;

    auto owned = std::make_unique<State>(*atk, form, window, wake);
    if (!owned->watch.started()) return nullptr;
    state = owned.get();
    owned->programName = validUtf8(programName);
    owned->title = validUtf8(title);
    owned->context = atk->g_main_context_default();
    atk->g_main_context_acquire(owned->context);

    static GType objectType = 0, componentType = 0, labelType = 0;
    if (objectType == 0) {
        GTypeInfo info{};
        info.class_size = sizeof(AtkObjectClass);
        info.class_init = initialiseObjectClass;
        info.instance_size = sizeof(Object);
        objectType = atk->g_type_register_static(atk->atk_object_get_type(), "LauncherAccessible", &info, GTypeFlags{});
        componentType = atk->g_type_register_static(objectType, "LauncherAccessibleFrame", &info, GTypeFlags{});
        const GInterfaceInfo component{initialiseComponent, nullptr, nullptr};
        atk->g_type_add_interface_static(componentType, atk->atk_component_get_type(), &component);
        // The frame is a window, whose signals tell its activation; labels
        // inherit the interface, and never raise them.
        const GInterfaceInfo windowInterface{nullptr, nullptr, nullptr};
        atk->g_type_add_interface_static(componentType, atk->atk_window_get_type(), &windowInterface);
        atk->g_type_default_interface_ref(atk->atk_window_get_type());
        labelType = atk->g_type_register_static(componentType, "LauncherAccessibleLabel", &info, GTypeFlags{});
        const GInterfaceInfo action{initialiseAction, nullptr, nullptr};
        atk->g_type_add_interface_static(labelType, atk->atk_action_get_type(), &action);
        auto* util = static_cast<AtkUtilClass*>(atk->g_type_class_ref(atk->atk_util_get_type()));
        util->get_root = root;
        util->get_toolkit_name = toolkitName;
        util->get_toolkit_version = toolkitVersion;
        util->add_global_event_listener = addListener;
        util->remove_global_event_listener = removeListener;
        util->add_key_event_listener = addKeyListener;
        util->remove_key_event_listener = removeKeyListener;
    }
    owned->objectType = objectType;
    owned->componentType = componentType;
    owned->labelType = labelType;
    owned->application = owned->make(Kind::Application, nullptr);
    owned->frame = owned->make(Kind::Frame, nullptr);
    owned->focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    // Nothing is told of the window's focus yet: it is told once the bridge
    // listens (greeted).
    for (const AccessibleItem& item : owned->current()) owned->toldLabels.push_back(item.label);
    // The bridge finds its bus as the watch found it, not by asking the session
    // bus again on this thread.
    const char* given = std::getenv("AT_SPI_BUS_ADDRESS");
    const std::optional<std::string> before = given != nullptr ? std::optional<std::string>(given) : std::nullopt;
    ::setenv("AT_SPI_BUS_ADDRESS", accessibilityBus.c_str(), 1);
    const int initialised = atk->atk_bridge_adaptor_init(nullptr, nullptr);
    // The programs the launcher starts get the environment it was given.
    if (before) {
        ::setenv("AT_SPI_BUS_ADDRESS", before->c_str(), 1);
    } else {
        ::unsetenv("AT_SPI_BUS_ADDRESS");
    }
    if (initialised != 0) {
        owned->keyListeners.clear();
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
        state = nullptr;
        // The objects stay: the type system keeps their classes for the run.
        return nullptr;
    }
    return std::unique_ptr<DesktopAccessibility>(new DesktopAccessibility(std::move(owned)));
}

DesktopAccessibility::DesktopAccessibility(std::unique_ptr<State> owned) : state_(std::move(owned)) {}

// The bridge stays up until the program ends; only the wake's thread is ended.
DesktopAccessibility::~DesktopAccessibility() {
    state_->watch.stop();
    if (!state_->keyListeners.empty()) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    state = nullptr;
}

bool DesktopAccessibility::listensToKeys() const { return !state_->keyListeners.empty(); }

bool DesktopAccessibility::offerKey(const SystemKey& key) {
    State& s = *state_;
    // The bridge waits for its answer on a loop of its own, reading its
    // connections there: the watch stands aside, and is set up anew at the
    // next serve. What it dispatches meanwhile is answered, and an action
    // asked for is only queued, as at any time.
    s.watch.stop();
    s.prepared = false;
    AtkKeyEventStruct event{};
    event.type = key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
    event.state = key.state;
    event.keyval = static_cast<guint>(key.keysym);
    event.length = static_cast<gint>(key.text.size());
    std::string name = key.name;
    event.string = name.data();
    event.keycode = static_cast<guint16>(key.keycode);
    event.timestamp = key.time;
    // Every listener hears it, as toolkits do; a listener may go while others
    // decide, so they are taken as they were.
    const std::map<guint, State::KeyListener> listeners = s.keyListeners;
    bool taken = false;
    for (const auto& [id, listener] : listeners) {
        if (!s.keyListeners.contains(id)) continue;
        taken = listener.listener(&event, listener.data) != 0 || taken;
    }
    return taken;
}

Uint32 DesktopAccessibility::wakeEvent() const { return state_->wakeType; }

void DesktopAccessibility::changed(AccessibleChange change, const Label* label) {
    state_->itemsStale = true;
    switch (change) {
        case AccessibleChange::FocusMoved: break;
        case AccessibleChange::NameChanged:
            if (label != nullptr) state_->renamed.insert(label);
            break;
        case AccessibleChange::ItemsChanged: state_->labelsChanged = true; break;
    }
}

void DesktopAccessibility::windowFocused(bool focused) {
    if (state_->focused == focused) return;
    state_->focused = focused;
    state_->itemsStale = true;
}

void DesktopAccessibility::serve() {
    State& s = *state_;
    const AtkLibrary& atk = s.atk;
    s.answerWaiting();
    // The actions asked for, in turn, as clicks; each may change what follows.
    std::vector<const Label*> actions = std::move(s.actions);
    s.actions.clear();
    for (const Label* label : actions) {
        if (s.form.ended()) break;
        doDefaultAction(s.form, *label);
    }
    s.tellChanges();

    // The next wait: what the context waits on, for as long as it would.
    gint timeout = -1;
    const gboolean ready = atk.g_main_context_prepare(s.context, &s.priority);
    gint count = static_cast<gint>(s.descriptors.size());
    while (true) {
        s.descriptors.resize(static_cast<std::size_t>(count));
        const gint needed = atk.g_main_context_query(s.context, s.priority, &timeout, s.descriptors.data(), count);
        if (needed <= count) {
            s.descriptors.resize(static_cast<std::size_t>(needed));
            break;
        }
        count = needed;
    }
    s.prepared = true;
    std::vector<pollfd> watched;
    for (const GPollFD& descriptor : s.descriptors)
        watched.push_back({descriptor.fd, static_cast<short>(descriptor.events), 0});
    s.watch.watch(std::move(watched), ready ? 0 : timeout);
}

void DesktopAccessibility::reportShown(SDL_Window* window, const std::string& title, const std::string& text) {
    State& s = *state_;
    const AtkLibrary& atk = s.atk;
    // Actions asked for before it came, not yet carried out, are dropped as
    // the system's modal box drops them.
    s.actions.clear();
    s.reportDismissed = false;
    State::Report& report = s.report.emplace();
    report.window = window;
    report.title = title;
    report.text = text;
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    report.textBox = {0, 0, width, height};
    report.alert = s.make(Kind::Report, nullptr);
    report.message = s.make(Kind::ReportText, nullptr);
    report.ok = s.make(Kind::ReportButton, nullptr, true);
    report.focused = (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
    atk.g_signal_emit_by_name(s.application, "children-changed::add", 1u, report.alert);
    atk.g_signal_emit_by_name(report.alert, "create");
    atk.atk_object_notify_state_change(report.alert, ATK_STATE_SHOWING, TRUE);
    if (report.focused) reportFocused(true);
}

void DesktopAccessibility::reportLaidOut(const SDL_Rect& textBox, const SDL_Rect& button) {
    if (!state_->report) return;
    state_->report->textBox = textBox;
    state_->report->button = button;
}

void DesktopAccessibility::reportFocused(bool focused) {
    State& s = *state_;
    if (!s.report) return;
    s.report->focused = focused;
    s.atk.atk_object_notify_state_change(s.report->alert, ATK_STATE_ACTIVE, focused);
    s.atk.g_signal_emit_by_name(s.report->alert, focused ? "activate" : "deactivate");
    s.atk.atk_object_notify_state_change(s.report->ok, ATK_STATE_FOCUSED, focused);
}

void DesktopAccessibility::reportClosed() {
    State& s = *state_;
    if (!s.report) return;
    const AtkLibrary& atk = s.atk;
    // What waits is answered, its actions still refused, so that the loop
    // after goes on from a context with no wait prepared.
    s.answerWaiting();
    State::Report report = std::move(*s.report);
    for (AtkObject* object : {report.ok, report.message, report.alert}) {
        objectOf(object)->gone = TRUE;
        atk.atk_object_notify_state_change(object, ATK_STATE_DEFUNCT, TRUE);
    }
    s.report.reset();
    atk.g_signal_emit_by_name(report.alert, "destroy");
    atk.g_signal_emit_by_name(s.application, "children-changed::remove", 1u, report.alert);
    for (AtkObject* object : {report.ok, report.message, report.alert}) atk.g_object_unref(object);
    s.actions.clear();
    s.reportDismissed = false;
}

bool DesktopAccessibility::takeReportDismissal() { return std::exchange(state_->reportDismissed, false); }

}  // namespace platform
