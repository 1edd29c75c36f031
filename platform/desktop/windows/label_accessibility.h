#pragma once
// What the Windows backend offers screen readers, through MSAA: the window's
// client object, an IAccessible whose simple children (ids 1 to n) are the
// labels as accessible_items.h lists them. The window itself and the client
// object's own properties come from the system's standard proxies.
//
// Made when a client first asks for the client object (WM_GETOBJECT), and
// only then is oleacc loaded: until a screen reader asks, none of this runs.
// From then on the window's changes are told as WinEvents, from the window's
// loop once the form has made them: the focus moving (EVENT_OBJECT_FOCUS,
// also when the window gets the focus), a caption changing
// (EVENT_OBJECT_NAMECHANGE) and the labels made, gone, shown, hidden or moved
// (EVENT_OBJECT_REORDER).
// A default action is posted to the window and run from its own loop, never
// inside the screen reader's call; one that arrives while the report is up is
// refused, as is one that finds the report up when its turn comes.

#include <windows.h>

#include <vector>

#include "platform/runtime/backend.h"

namespace platform {

class Form;
class Label;
class AccessibleLabels;

class LabelAccessibility {
public:
    // The window's messages to itself: a default action (the label in
    // wParam), and the changes noted since the last were told.
    static constexpr UINT kDefaultActionMessage = WM_APP + 1;
    static constexpr UINT kPendingEventsMessage = WM_APP + 2;

    // `form` is null while no form is shown; it is read as it stands at each
    // request, and asked whether its report is up (Form::reporting).
    LabelAccessibility(HWND window, Form* const& form);
    ~LabelAccessibility();
    LabelAccessibility(const LabelAccessibility&) = delete;
    LabelAccessibility& operator=(const LabelAccessibility&) = delete;

    // The answer to WM_GETOBJECT: the client object for OBJID_CLIENT, 0 (the
    // system's own answer) for anything else or when oleacc cannot be had.
    LRESULT answer(WPARAM flags, LPARAM objectId);
    void change(AccessibleChange change, const Label* label);
    void windowFocused();
    // One of the messages above.
    void posted(UINT message, WPARAM wParam);

private:
    void tellLater();
    void tellPending();

    HWND window_;
    Form* const& form_;
    HMODULE oleacc_ = nullptr;
    bool oleaccLooked_ = false;
    AccessibleLabels* object_ = nullptr;  // one reference held
    struct Pending {
        bool items = false;
        std::vector<const Label*> names;  // compared, never read: one may be gone
        bool focus = false;
        bool posted = false;  // the message that tells them is on its way
    };
    Pending pending_;
};

}  // namespace platform
