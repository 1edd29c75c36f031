#pragma once
// The window as screen readers find it on Linux: ATK objects served over AT-SPI
// by the ATK bridge, without any toolkit. The application object holds one
// frame, the window, whose children are the window's accessible items
// (platform/runtime/accessible_items.h), made as they are first asked for.
//
// Implements:
// - an AtkUtil whose root is the application object, and whose global event
//   listeners (what the bridge forwards events through) are signal emission
//   hooks;
// - for each object: name, role, parent, index, children and states (enabled,
//   sensitive, visible, showing; focusable and focused for labels that act;
//   active for the frame while the window has the focus; defunct once gone);
// - AtkComponent: extents in the screen's, the window's or the parent's
//   pixels; the child at a point;
// - AtkAction on labels that act: "click", carried out on the window's loop
//   once the request has been answered, as a click is; refused as it arrives
//   while the form's report is up (Form::reporting);
// - the report, while it is up: an alert with its text and a focused OK push
//   button, whose "click" closes it;
// - events: focused as the focus moves or the window gains or loses the focus,
//   active on the frame, accessible-name when a caption changes,
//   children-changed when labels come or go; a screen reader that comes to
//   listen while the window has the focus is told the window's activation and
//   its focus, as if it had just gained it (what it says as a window appears);
// - key event listeners: every key press and release the X server sends the
//   window, offered to them before the window acts on it (key_hand_off.h);
// - relations: the heading labels the item after it, which it is the label of.
// Lacks:
// - grabbing the focus from a screen reader;
// - text, bounds-changed events (a screen reader asks for a box when it needs
//   one).
//
// Everything runs on the window's thread. The GLib main context that the
// bridge's connections live on is served by the window's loop: a
// DescriptorWatch waits on its descriptors and wakes the loop, which then
// dispatches it. Set up only once an accessibility bus has been found and
// checked off the window's thread (accessibility_watch.h): the bridge's own
// connect and greeting on this thread wait without a bound. Nothing is said
// when it cannot be set up: the libraries' own messages are silenced.

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/runtime/backend.h"

namespace platform {

class Form;
struct SystemKey;

class DesktopAccessibility {
public:
    // On the accessibility bus at that address; null when the libraries are
    // missing, the environment refuses the bridge, or the bridge does not set up.
    static std::unique_ptr<DesktopAccessibility> start(Form& form, SDL_Window* window, const std::string& programName,
                                                       const std::string& title, const std::string& accessibilityBus);
    ~DesktopAccessibility();
    DesktopAccessibility(const DesktopAccessibility&) = delete;
    DesktopAccessibility& operator=(const DesktopAccessibility&) = delete;

    // The event type the loop is woken with; it needs no handling beyond serve.
    Uint32 wakeEvent() const;
    // Noted, and told at the next serve.
    void changed(AccessibleChange change, const Label* label);
    void windowFocused(bool focused);
    // Called by the loop before each wait: answers the requests that came,
    // carries out the actions asked for, tells what changed, and readies the
    // wake for the next request.
    void serve();
    // A report of the launcher's own is up in `window`: an alert of that
    // name and text beside the frame, with its OK button focused, announced
    // as it appears. Until it is closed every action asked for on the
    // window's labels is refused as it arrives; OK's own action closes it.
    void reportShown(SDL_Window* window, const std::string& title, const std::string& text);
    // Where its text and its button lie in its window.
    void reportLaidOut(const SDL_Rect& textBox, const SDL_Rect& button);
    void reportFocused(bool focused);
    void reportClosed();
    // Whether a screen reader pressed OK since last asked.
    bool takeReportDismissal();
    // Whether a screen reader listens to keys now.
    bool listensToKeys() const;
    // Offers the key to the listeners; true when one of them took it. The
    // bridge waits for their answer at most as long as it allows, and counts
    // no answer as not taken.
    bool offerKey(const SystemKey& key);

    struct State;

private:
    explicit DesktopAccessibility(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
