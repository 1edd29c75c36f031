#include "platform/desktop/windows/label_accessibility.h"

#include <initguid.h>  // IID_IAccessible defined here: oleacc's import library holds a stub, not the GUID

#include <oleacc.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/accessible_items.h"
#include "platform/runtime/form.h"
#include "platform/system/windows/system_library.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

using LresultFromObjectFunction = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
using CreateStdAccessibleObjectFunction = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);

// COM's own DLLs come with oleacc, when a screen reader first asks, and not
// at start-up: their functions are found then. Each stays loaded for good.
template <typename Function>
Function comEntry(const wchar_t* library, const char* name) {
    return systemFunction<Function>(loadSystemLibrary(library), name);
}

BSTR allocString(const wchar_t* text, UINT length) {
    using SysAllocStringLenFunction = BSTR(WINAPI*)(const OLECHAR*, UINT);
    static const auto allocate = comEntry<SysAllocStringLenFunction>(L"oleaut32.dll", "SysAllocStringLen");
    return allocate != nullptr ? allocate(text, length) : nullptr;
}

BSTR bstrOf(const std::string& utf8) {
    const std::wstring wide = toUtf16(utf8);
    return allocString(wide.data(), static_cast<UINT>(wide.size()));
}

void emptyVariant(VARIANT* variant) { variant->vt = VT_EMPTY; }  // what VariantInit does

void setChild(VARIANT* out, LONG id) {
    out->vt = VT_I4;
    out->lVal = id;
}

}  // namespace

// The client object. Its calls come on the window's thread (its apartment),
// from the window's loop or a report's: a handler that shows no report has
// run to its end before one is answered.
class AccessibleLabels final : public IAccessible {
public:
    AccessibleLabels(HWND window, Form* const& form, IAccessible* standard)
        : window_(window), form_(&form), standard_(standard) {}

    // The window is going: every later call fails as a disconnected object's.
    void disconnect() {
        form_ = nullptr;
        if (standard_ != nullptr) standard_->Release();
        standard_ = nullptr;
        using CoDisconnectObjectFunction = HRESULT(WINAPI*)(LPUNKNOWN, DWORD);
        static const auto disconnectObject = comEntry<CoDisconnectObjectFunction>(L"ole32.dll", "CoDisconnectObject");
        if (disconnectObject != nullptr) disconnectObject(this, 0);
    }
    // What was read of the labels, read again when next asked for.
    void forgetItems() {
        items_.reset();
        focus_.reset();
    }
    void forgetFocus() { focus_.reset(); }

    // The child id of a label, 0 (the client object itself) when none has it.
    // Only compares the label with those the items hold.
    LONG childOf(const Label* label) {
        if (label == nullptr) return CHILDID_SELF;
        const std::vector<AccessibleItem>* items = current();
        if (items == nullptr) return CHILDID_SELF;
        const auto found = std::find_if(items->begin(), items->end(), [&](const AccessibleItem& item) { return item.label == label; });
        return found == items->end() ? CHILDID_SELF : static_cast<LONG>(found - items->begin() + 1);
    }
    LONG focusedChild() { return childOf(keyboardFocus()); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) || IsEqualIID(iid, IID_IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(::InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients call IAccessible itself.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        const std::vector<AccessibleItem>* items = current();
        if (items == nullptr) return CO_E_OBJNOTCONNECTED;
        *count = static_cast<long>(items->size());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return E_INVALIDARG;
        return item(child) != nullptr ? S_FALSE : E_INVALIDARG;  // simple children, no objects of their own
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accName(child, name);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        *name = bstrOf(found->name);
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accValue(child, value);
        return item(child) != nullptr ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    // An item a heading names has the heading as its description, which NVDA
    // and Narrator read with its name: MSAA has no relations.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        const AccessibleItem* found = isSelf(child) || !connected() ? nullptr : item(child);
        if (text == nullptr || found == nullptr || found->labelledBy == nullptr)
            return noText(child, text, &IAccessible::get_accDescription);
        *text = nullptr;
        for (const AccessibleItem& heading : *current()) {
            if (heading.label != found->labelledBy) continue;
            *text = bstrOf(heading.name);
            return *text != nullptr ? S_OK : E_OUTOFMEMORY;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        emptyVariant(role);
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accRole(child, role);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        setChild(role, found->role == AccessibleRole::PushButton ? ROLE_SYSTEM_PUSHBUTTON : ROLE_SYSTEM_STATICTEXT);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        emptyVariant(state);
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accState(child, state);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        LONG bits = found->focusable ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_READONLY;
        if (found->focusable && windowHasFocus() && found->label == keyboardFocus()) bits |= STATE_SYSTEM_FOCUSED;
        setChild(state, bits);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* text) override {
        return noText(child, text, &IAccessible::get_accHelp);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override {
        if (file == nullptr || topic == nullptr) return E_POINTER;
        *file = nullptr;
        *topic = 0;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accHelpTopic(file, child, topic);
        return item(child) != nullptr ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return noText(child, text, &IAccessible::get_accKeyboardShortcut);  // no caption marks an access key
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        emptyVariant(focus);
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (!windowHasFocus()) return S_FALSE;
        setChild(focus, focusedChild());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        emptyVariant(selection);
        return connected() ? S_FALSE : CO_E_OBJNOTCONNECTED;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->get_accDefaultAction(child, action);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        if (found->role != AccessibleRole::PushButton) return DISP_E_MEMBERNOTFOUND;
        *action = allocString(L"Press", 5);
        return *action != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->accSelect(flags, child);
        return item(child) != nullptr ? DISP_E_MEMBERNOTFOUND : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        *left = *top = *width = *height = 0;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->accLocation(left, top, width, height, child);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        // The window's pixels are the screen's own: the program is aware of
        // each monitor's scale.
        POINT origin{found->box.x, found->box.y};
        ::ClientToScreen(window_, &origin);
        *left = origin.x;
        *top = origin.y;
        *width = found->box.width;
        *height = found->box.height;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        emptyVariant(end);
        const std::vector<AccessibleItem>* items = current();
        if (items == nullptr) return CO_E_OBJNOTCONNECTED;
        const LONG count = static_cast<LONG>(items->size());
        if (isSelf(start)) {
            if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD)
                return standard_->accNavigate(direction, start, end);
            if (count == 0) return S_FALSE;
            setChild(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
            return S_OK;
        }
        if (item(start) == nullptr) return E_INVALIDARG;
        // Among the children only their order is simple; the keyboard's own
        // moves hold where they stand on the screen.
        LONG to = 0;
        if (direction == NAVDIR_NEXT) to = start.lVal + 1;
        else if (direction == NAVDIR_PREVIOUS) to = start.lVal - 1;
        else return DISP_E_MEMBERNOTFOUND;
        if (to < 1 || to > count) return S_FALSE;
        setChild(end, to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* at) override {
        if (at == nullptr) return E_POINTER;
        emptyVariant(at);
        const std::vector<AccessibleItem>* items = current();
        if (items == nullptr) return CO_E_OBJNOTCONNECTED;
        POINT point{x, y};
        RECT client{};
        ::ScreenToClient(window_, &point);
        ::GetClientRect(window_, &client);
        if (!::PtInRect(&client, point)) return S_FALSE;
        // The label on top takes it, as it takes a click: of those that hold
        // the point, the last made.
        const std::vector<Label*>& made = form()->labels();
        std::ptrdiff_t top = -1;
        for (std::size_t i = 0; i < items->size(); ++i) {
            const ItemBox& box = (*items)[i].box;
            if (point.x < box.x || point.x >= box.x + box.width || point.y < box.y || point.y >= box.y + box.height)
                continue;
            const std::ptrdiff_t order = std::find(made.begin(), made.end(), (*items)[i].label) - made.begin();
            if (order > top) {
                top = order;
                setChild(at, static_cast<LONG>(i + 1));
            }
        }
        if (top >= 0) return S_OK;
        setChild(at, CHILDID_SELF);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return standard_->accDoDefaultAction(child);
        const AccessibleItem* found = item(child);
        if (found == nullptr) return E_INVALIDARG;
        if (found->role != AccessibleRole::PushButton) return DISP_E_MEMBERNOTFOUND;
        // Refused while the report is up: its box's loop would run a posted
        // action under the report.
        if (form()->reporting()) return E_FAIL;
        // Run from the window's loop: a program started, or a report shown,
        // inside the screen reader's call would hold the screen reader.
        const auto label = reinterpret_cast<WPARAM>(found->label);
        return ::PostMessageW(window_, LabelAccessibility::kDefaultActionMessage, label, 0) ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~AccessibleLabels() = default;

    Form* form() const { return form_ != nullptr ? *form_ : nullptr; }
    bool connected() const { return form() != nullptr && standard_ != nullptr; }
    bool windowHasFocus() const { return ::GetFocus() == window_; }

    // The items as they stand, made again after any change; null once
    // disconnected or while no form is shown.
    const std::vector<AccessibleItem>* current() {
        if (!connected()) return nullptr;
        if (!items_) items_ = accessibleItems(*form(), false);
        return &*items_;
    }
    // The label the keyboard focus stands on, kept as long as the items: a
    // screen reader reads every child's state in turn.
    const Label* keyboardFocus() {
        if (!connected()) return nullptr;
        if (!focus_) focus_ = form()->keyboardFocus();
        return *focus_;
    }
    static bool isSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    const AccessibleItem* item(const VARIANT& child) {
        const std::vector<AccessibleItem>* items = current();
        if (items == nullptr || child.vt != VT_I4 || child.lVal < 1 || static_cast<std::size_t>(child.lVal) > items->size())
            return nullptr;
        return &(*items)[static_cast<std::size_t>(child.lVal - 1)];
    }
    // A text no label has: the client object's own from the standard proxy.
    using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
    HRESULT noText(VARIANT child, BSTR* text, TextGetter getter) {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (!connected()) return CO_E_OBJNOTCONNECTED;
        if (isSelf(child)) return (standard_->*getter)(child, text);
        return item(child) != nullptr ? S_FALSE : E_INVALIDARG;
    }

    LONG references_ = 1;
    HWND window_;
    Form* const* form_;
    IAccessible* standard_;  // the system's client object of the window, for the object's own properties
    std::optional<std::vector<AccessibleItem>> items_;
    std::optional<const Label*> focus_;
};

LabelAccessibility::LabelAccessibility(HWND window, Form* const& form) : window_(window), form_(form) {}

LabelAccessibility::~LabelAccessibility() {
    if (object_ != nullptr) {
        object_->disconnect();
        object_->Release();
    }
    if (oleacc_ != nullptr) ::FreeLibrary(oleacc_);
}

LRESULT LabelAccessibility::answer(WPARAM flags, LPARAM objectId) {
    if (static_cast<LONG>(objectId) != OBJID_CLIENT) return 0;
    if (!oleaccLooked_) {
        oleaccLooked_ = true;
        oleacc_ = loadSystemLibrary(L"oleacc.dll");
    }
    if (oleacc_ == nullptr) return 0;
    const auto lresultFromObject = systemFunction<LresultFromObjectFunction>(oleacc_, "LresultFromObject");
    if (lresultFromObject == nullptr) return 0;
    if (object_ == nullptr) {
        const auto createStandard = systemFunction<CreateStdAccessibleObjectFunction>(oleacc_, "CreateStdAccessibleObject");
        IAccessible* standard = nullptr;
        if (createStandard == nullptr ||
            FAILED(createStandard(window_, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
            standard == nullptr)
            return 0;
        object_ = new AccessibleLabels(window_, form_, standard);
    }
    const LRESULT result = lresultFromObject(IID_IAccessible, flags, static_cast<IAccessible*>(object_));
    return result > 0 ? result : 0;
}

// Noted as the form changes and told from the window's loop, once the change
// is whole: a label may be half made or half gone when the form tells of it.
void LabelAccessibility::change(AccessibleChange change, const Label* label) {
    if (object_ == nullptr) return;  // nobody asked yet: nobody listens
    object_->forgetFocus();
    if (change != AccessibleChange::FocusMoved) object_->forgetItems();
    if (form_ == nullptr) return;  // the labels are still being made, or the program ends
    switch (change) {
        case AccessibleChange::FocusMoved: pending_.focus = true; break;
        case AccessibleChange::NameChanged:
            if (std::find(pending_.names.begin(), pending_.names.end(), label) == pending_.names.end())
                pending_.names.push_back(label);
            break;
        case AccessibleChange::ItemsChanged: pending_.items = true; break;
    }
    tellLater();
}

void LabelAccessibility::windowFocused() {
    if (object_ == nullptr || form_ == nullptr) return;
    pending_.focus = true;
    tellLater();
}

void LabelAccessibility::tellLater() {
    if (!pending_.posted) pending_.posted = ::PostMessageW(window_, kPendingEventsMessage, 0, 0) != FALSE;
}

void LabelAccessibility::posted(UINT message, WPARAM label) {
    if (message == kPendingEventsMessage) {
        tellPending();
        return;
    }
    // The report came up after the action was posted: refused as well.
    if (form_ == nullptr || form_->reporting()) return;
    // Only compared with the labels the form still holds before it is used.
    doDefaultAction(*form_, *reinterpret_cast<const Label*>(label));
}

void LabelAccessibility::tellPending() {
    Pending pending = std::move(pending_);
    pending_ = {};
    if (object_ == nullptr || form_ == nullptr) return;
    if (pending.items) ::NotifyWinEvent(EVENT_OBJECT_REORDER, window_, OBJID_CLIENT, CHILDID_SELF);
    for (const Label* label : pending.names) {
        if (const LONG id = object_->childOf(label); id != CHILDID_SELF)
            ::NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window_, OBJID_CLIENT, id);
    }
    // Only the window with the focus tells where it stands in it.
    if (pending.focus && ::GetFocus() == window_)
        ::NotifyWinEvent(EVENT_OBJECT_FOCUS, window_, OBJID_CLIENT, object_->focusedChild());
}

}  // namespace platform
