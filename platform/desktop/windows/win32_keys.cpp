/*
 * Maps virtual keys to focus keys and samples the keyboard, both for this instant and as of the
 * current message.
 */
#include "platform/desktop/windows/win32_keys.h"

namespace platform {

std::optional<FocusKey> focusKeyOf(WPARAM virtualKey) {
    switch (virtualKey) {
        case VK_TAB: return FocusKey::Tab;
        case VK_UP: return FocusKey::Up;
        case VK_DOWN: return FocusKey::Down;
        case VK_LEFT: return FocusKey::Left;
        case VK_RIGHT: return FocusKey::Right;
        case VK_HOME: return FocusKey::Home;
        case VK_END: return FocusKey::End;
        case VK_RETURN: return FocusKey::Enter;
        case VK_SPACE: return FocusKey::Space;
        default: return std::nullopt;
    }
}

std::vector<SeenPresses::Key> keysHeldNow() {
    std::vector<SeenPresses::Key> held;
    for (const int key : {VK_TAB, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_HOME, VK_END, VK_RETURN, VK_SPACE, VK_ESCAPE}) {
        // The top bit means down now; the low bit, which hints at an earlier press, is masked out.
        if ((::GetAsyncKeyState(key) & 0x8000) != 0) held.push_back(static_cast<SeenPresses::Key>(key));
    }
    return held;
}

HeldModifiers heldModifiers() {
    // The top bit makes the signed result negative while the key is down; a toggle bit alone gives
    // 1.
    const auto down = [](int key) { return ::GetKeyState(key) < 0; };
    return {down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), down(VK_LWIN) || down(VK_RWIN)};
}

}  // namespace platform
