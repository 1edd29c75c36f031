// A test helper for the Windows program: a small screen reader's side of MSAA.
// It finds one top-level window by its title, asks it for its client object
// across processes, and prints what it finds, one fact a line, in UTF-8:
//   msaa_client TITLE tree            the client object and each child
//   msaa_client TITLE do CHILD MS     the child's default action (or of each
//                                     child of a list, "3,1", one right after
//                                     the other), then the window's events for
//                                     MS milliseconds
//   msaa_client TITLE watch MS        the window's events for MS milliseconds
//   msaa_client TITLE hit X Y         the hit test at a point of the screen
// Lines:
//   client NAME ROLE CHILDREN X Y W H  the client object; X Y W H its place
//   parent window|other ROLE           the client object's parent: the window's
//                                      own object or another; its role (-1: none given)
//   focus CHILD                        the child the client says has the focus (0: none)
//   child ID ROLE STATE X Y W H HIT ACTION|NAME
//                                      HIT: the child the hit test finds at
//                                      the centre; ACTION: the default action's
//                                      name ("-" for none)
//   next ID NEXT                       accNavigate(NAVDIR_NEXT) from each child
//   hit CHILD|none                     what the hit test finds (0: the client
//                                      object itself; none: nothing of it)
//   ready                              the event hook is set (watch, do)
//   done HRESULT                       accDoDefaultAction's result, one per child (do)
//   event focus|namechange|reorder CHILD NAME
//                                      an event of the window's client object,
//                                      the child's name read when it came
// Roles and states are numbers, HRESULTs hexadecimal. Events come through an
// out-of-context hook on the window's process, as a screen reader has them.
// Exit status 2 when no window has the title or it offers no client object,
// 1 on a wrong command line or a failed call.

#include <windows.h>

#include <initguid.h>  // IID_IAccessible defined here: oleacc's import library has no data for it

#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

HWND g_window = nullptr;
IAccessible* g_client = nullptr;

std::string utf8(const wchar_t* text) {
    if (text == nullptr) return "";
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1) ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

VARIANT child(LONG id) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

void line(const std::string& text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

std::string nameOf(IAccessible* object, LONG id) {
    BSTR name = nullptr;
    if (FAILED(object->get_accName(child(id), &name))) return "";
    std::string out = utf8(name);
    ::SysFreeString(name);
    return out;
}

LONG roleOf(IAccessible* object, LONG id) {
    VARIANT role;
    ::VariantInit(&role);
    if (FAILED(object->get_accRole(child(id), &role)) || role.vt != VT_I4) return -1;
    return role.lVal;
}

// A child id from a VARIANT that an IAccessible returned: 0 for itself or
// nothing, -1 for a full object (which none of these children is).
LONG idOf(VARIANT& v) {
    if (v.vt == VT_I4) return v.lVal;
    if (v.vt == VT_DISPATCH) {
        if (v.pdispVal != nullptr) v.pdispVal->Release();
        return -1;
    }
    return 0;
}

int tree() {
    long x = 0, y = 0, w = 0, h = 0;
    LONG count = 0;
    g_client->accLocation(&x, &y, &w, &h, child(CHILDID_SELF));
    if (FAILED(g_client->get_accChildCount(&count))) return 1;
    line("client " + std::to_string(roleOf(g_client, CHILDID_SELF)) + " " + std::to_string(count) + " " +
         std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " + std::to_string(h) + " " +
         nameOf(g_client, CHILDID_SELF));
    IDispatch* parentDispatch = nullptr;
    if (SUCCEEDED(g_client->get_accParent(&parentDispatch)) && parentDispatch != nullptr) {
        IAccessible* parent = nullptr;
        if (SUCCEEDED(parentDispatch->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&parent)))) {
            HWND parentWindow = nullptr;
            const bool same = SUCCEEDED(::WindowFromAccessibleObject(parent, &parentWindow)) && parentWindow == g_window;
            line("parent " + std::string(same ? "window " : "other ") + std::to_string(roleOf(parent, CHILDID_SELF)));
            parent->Release();
        }
        parentDispatch->Release();
    }
    VARIANT focus;
    ::VariantInit(&focus);
    g_client->get_accFocus(&focus);
    line("focus " + std::to_string(idOf(focus)));
    for (LONG id = 1; id <= count; ++id) {
        VARIANT state;
        ::VariantInit(&state);
        g_client->get_accState(child(id), &state);
        x = y = w = h = 0;
        const HRESULT placed = g_client->accLocation(&x, &y, &w, &h, child(id));
        VARIANT hit;
        ::VariantInit(&hit);
        if (SUCCEEDED(placed)) g_client->accHitTest(x + w / 2, y + h / 2, &hit);
        BSTR action = nullptr;
        const bool hasAction = g_client->get_accDefaultAction(child(id), &action) == S_OK && action != nullptr;
        const std::string actionName = hasAction ? utf8(action) : "-";
        ::SysFreeString(action);
        line("child " + std::to_string(id) + " " + std::to_string(roleOf(g_client, id)) + " " +
             std::to_string(state.vt == VT_I4 ? state.lVal : -1) + " " + std::to_string(x) + " " + std::to_string(y) +
             " " + std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(idOf(hit)) + " " + actionName +
             "|" + nameOf(g_client, id));
        BSTR description = nullptr;
        const bool described = g_client->get_accDescription(child(id), &description) == S_OK && description != nullptr;
        if (described) line("description " + std::to_string(id) + " " + utf8(description));
        ::SysFreeString(description);
        VARIANT next;
        ::VariantInit(&next);
        g_client->accNavigate(NAVDIR_NEXT, child(id), &next);
        line("next " + std::to_string(id) + " " + std::to_string(idOf(next)));
    }
    return 0;
}

void CALLBACK onEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG id, DWORD, DWORD) {
    if (window != g_window || object != OBJID_CLIENT) return;
    const char* what = event == EVENT_OBJECT_FOCUS        ? "focus"
                       : event == EVENT_OBJECT_NAMECHANGE ? "namechange"
                       : event == EVENT_OBJECT_REORDER    ? "reorder"
                                                          : nullptr;
    if (what == nullptr) return;
    line(std::string("event ") + what + " " + std::to_string(id) + " " + nameOf(g_client, id));
}

void pumpFor(DWORD milliseconds) {
    const ULONGLONG end = ::GetTickCount64() + milliseconds;
    for (ULONGLONG now = ::GetTickCount64(); now < end; now = ::GetTickCount64()) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
    }
}

}  // namespace

int wmain() {
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr || count < 3) return 1;
    const std::wstring command = arguments[2];
    if (command != L"tree" && command != L"watch" && command != L"do" && command != L"hit") return 1;
    ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    g_window = ::FindWindowW(nullptr, arguments[1]);
    if (g_window == nullptr) return 2;
    if (FAILED(::AccessibleObjectFromWindow(g_window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&g_client))) ||
        g_client == nullptr)
        return 2;
    if (command == L"tree") return tree();
    if (command == L"hit") {
        if (count < 5) return 1;
        VARIANT at;
        ::VariantInit(&at);
        if (FAILED(g_client->accHitTest(std::wcstol(arguments[3], nullptr, 10), std::wcstol(arguments[4], nullptr, 10), &at)))
            return 1;
        line(at.vt == VT_EMPTY ? std::string("hit none") : "hit " + std::to_string(idOf(at)));
        return 0;
    }

    DWORD process = 0;
    ::GetWindowThreadProcessId(g_window, &process);
    const HWINEVENTHOOK hook = ::SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, onEvent,
                                                 process, 0, WINEVENT_OUTOFCONTEXT);
    if (hook == nullptr) return 1;
    line("ready");
    int wait = 3;
    if (command == L"do") {
        if (count < 5) return 1;
        // One child, or several one right after the other: "3,1".
        for (const wchar_t* at = arguments[3]; *at != L'\0';) {
            wchar_t* end = nullptr;
            const HRESULT done = g_client->accDoDefaultAction(child(std::wcstol(at, &end, 10)));
            char text[32];
            std::snprintf(text, sizeof text, "done 0x%08lx", static_cast<unsigned long>(done));
            line(text);
            if (end == at) return 1;
            at = *end == L',' ? end + 1 : end;
        }
        wait = 4;
    }
    if (count <= wait) return 1;
    pumpFor(static_cast<DWORD>(std::wcstoul(arguments[wait], nullptr, 10)));
    ::UnhookWinEvent(hook);
    g_client->Release();
    ::CoUninitialize();
    return 0;
}
