#pragma once
// A key press or release as the X server told it, for a screen reader: its
// keysym under the modifiers held, its hardware code, the modifier state, the
// text it types and the server's time, taken from the X event itself (SDL's
// own key codes are not X's, and SDL knows no keysym it has no use for).

#include <cstdint>
#include <optional>
#include <string>

#include <SDL.h>

namespace platform {

struct SystemKey {
    bool press = false;
    unsigned long keysym = 0;
    unsigned keycode = 0;
    unsigned state = 0;   // the modifier and button mask before the key
    std::string text;     // what the key types, in UTF-8; empty for none
    // What toolkits tell screen readers the key is called: its text where it
    // shows something (or Ctrl is held), else the keysym's name ("KP_Enter",
    // "space", "Insert").
    std::string name;
    std::uint32_t time = 0;
};

// The key of an X event SDL handed over (SDL_SYSWMEVENT), or nothing for an
// event of any other kind.
std::optional<SystemKey> systemKeyOf(const SDL_SysWMmsg& message);

}  // namespace platform
