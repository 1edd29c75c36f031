#pragma once
// The window as a screen reader sees it: one item per label a click can reach,
// in the keyboard's focus order, each with what it is called, what it does and
// where it stands. Both backends build their accessibility trees from this one
// table, and run an item's action through it, so that a screen reader's
// "press" is a click by another name.

#include <string>
#include <vector>

#include "platform/runtime/label.h"
#include "platform/runtime/look.h"

namespace platform {

class Form;

enum class AccessibleRole {
    PushButton,  // a label that does something when clicked
    StaticText,  // a label that only says something
};

// A box in the window's pixels at the desktop's scale, relative to the client
// area's top-left corner; a backend adds the window's place on the screen.
struct ItemBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ItemBox&) const = default;
};

struct AccessibleItem {
    const Label* label = nullptr;
    AccessibleRole role = AccessibleRole::StaticText;
    std::string name;   // the caption, as the program holds it (its bytes may not be UTF-8)
    ItemBox box;       // the label's box, clipped to the window
    bool focusable = false;
    bool focused = false;  // the keyboard focus is on it and the window has the focus
    // A heading and the item it names, so that a screen reader says the
    // heading with that item: static text labels the acting item just after it.
    const Label* labelledBy = nullptr;
    const Label* labelFor = nullptr;
};

// The items: the labels the keyboard reaches, in its order (the grid, then the
// side column); every other shown label a click reaches that has no click of
// its own stands, as static text, just before the first of them made after it,
// and is that item's label.
// `windowFocused`: whether the window has the keyboard focus.
std::vector<AccessibleItem> accessibleItems(Form& form, bool windowFocused);

// Does what a click on `label` does, through the form's error trap. False,
// doing nothing, when the label no longer stands among the items, has no
// action, the program has ended, or a report is up (a modal report refuses
// what comes meanwhile rather than keeping it for later).
bool doDefaultAction(Form& form, const Label& label);

}  // namespace platform
