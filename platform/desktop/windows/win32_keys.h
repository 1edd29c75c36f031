#pragma once
// The system's keys and modifiers in the runtime's terms.

#include <windows.h>

#include <optional>
#include <vector>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/seen_presses.h"

namespace platform {

// The focus key a virtual key is (keypad Enter is VK_RETURN too); nothing for
// any other.
std::optional<FocusKey> focusKeyOf(WPARAM virtualKey);

// The keys the launcher answers to that are down right now, by virtual key.
std::vector<SeenPresses::Key> keysHeldNow();

// The modifiers held as of the message being handled.
HeldModifiers heldModifiers();

// A key message's flags: the key was down already, held and repeating.
inline bool isRepeat(LPARAM flags) { return (flags & (LPARAM{1} << 30)) != 0; }

}  // namespace platform
