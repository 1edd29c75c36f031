// What a key press does to the focus, as both desktop backends ask it of the
// form, and the shift state their clicks carry.

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/form.h"

using namespace platform;

// Feeds tables of keys and held modifiers straight to requestForKey and shiftMask and compares the
// answers, with no window or event loop behind them. The first table keeps two answers apart: a
// focus move, which repeats while its key is held down, and an activation, which needs a fresh
// press. The second turns the same modifier flags into the bit mask that a click carries.
TEST(FocusKeys, EachKeyMovesOrActivatesUnlessCtrlAltOrTheLogoKeyIsHeld) {
    const HeldModifiers none{}, shift{.shift = true}, ctrl{.ctrl = true}, alt{.alt = true}, logo{.logo = true},
        shiftCtrl{.shift = true, .ctrl = true};
    struct Case {
        FocusKey key;
        HeldModifiers held;
        bool repeated;
        // Empty means the key must leave the focus where it is, so an unwanted move fails the row
        // as surely as a wrong one.
        std::optional<FocusMove> move;
        bool activate;
        const char* what;
    };
    // Shift is the one modifier that lets a key through: it turns Tab from Next into Previous and
    // leaves Down and Space as they were. With Ctrl held as well, Shift+Tab gives neither answer.
    const Case cases[] = {
        {FocusKey::Tab, none, false, FocusMove::Next, false, "Tab"},
        {FocusKey::Tab, shift, false, FocusMove::Previous, false, "Shift+Tab"},
        {FocusKey::Tab, none, true, FocusMove::Next, false, "Tab held repeats"},
        {FocusKey::Up, none, false, FocusMove::Up, false, "Up"},
        {FocusKey::Down, shift, false, FocusMove::Down, false, "Shift changes only Tab"},
        {FocusKey::Left, none, false, FocusMove::Left, false, "Left"},
        {FocusKey::Right, none, true, FocusMove::Right, false, "Right held repeats"},
        {FocusKey::Home, none, false, FocusMove::First, false, "Home"},
        {FocusKey::End, none, false, FocusMove::Last, false, "End"},
        {FocusKey::Enter, none, false, std::nullopt, true, "Enter"},
        {FocusKey::Space, shift, false, std::nullopt, true, "Shift+Space"},
        {FocusKey::Enter, none, true, std::nullopt, false, "Enter held acts once"},
        {FocusKey::Space, none, true, std::nullopt, false, "Space held acts once"},
        {FocusKey::Tab, ctrl, false, std::nullopt, false, "Ctrl+Tab"},
        {FocusKey::Tab, alt, false, std::nullopt, false, "Alt+Tab is the desktop's"},
        {FocusKey::Left, logo, false, std::nullopt, false, "the logo key with an arrow is the desktop's"},
        {FocusKey::Enter, alt, false, std::nullopt, false, "Alt+Enter"},
        {FocusKey::Space, ctrl, false, std::nullopt, false, "Ctrl+Space"},
        {FocusKey::Enter, logo, false, std::nullopt, false, "logo+Enter"},
        {FocusKey::Tab, shiftCtrl, false, std::nullopt, false, "Ctrl+Shift+Tab"},
    };
    for (const Case& c : cases) {
        const KeyRequest request = requestForKey(c.key, c.held, c.repeated);
        EXPECT_EQ(request.move, c.move) << c.what;
        EXPECT_EQ(request.activate, c.activate) << c.what;
    }
}

TEST(FocusKeys, TheShiftStateOfAClickHasShiftCtrlAndAltButNoLogoKey) {
    struct Case {
        HeldModifiers held;
        Integer mask;
    };
    // The last row holds all four keys and expects three bits: the logo key adds none of its own
    // and must not clear the others.
    const Case cases[] = {
        {{}, 0},
        {{.shift = true}, vbShiftMask},
        {{.ctrl = true}, vbCtrlMask},
        {{.alt = true}, vbAltMask},
        {{.logo = true}, 0},
        {{.shift = true, .ctrl = true, .alt = true, .logo = true}, vbShiftMask | vbCtrlMask | vbAltMask},
    };
    for (const Case& c : cases) EXPECT_EQ(shiftMask(c.held), c.mask);
}
