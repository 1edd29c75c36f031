#include "platform/desktop/linux/input/x11_keys.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace platform {

namespace {

// The character a keysym stands for: Latin-1 keysyms are their own code
// points, and keysyms above 0x1000000 carry theirs; others type no text a
// screen reader needs (their names say them).
char32_t characterOf(KeySym keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return static_cast<char32_t>(keysym);
    if (keysym >= 0x1000100 && keysym <= 0x110ffff) return static_cast<char32_t>(keysym - 0x1000000);
    return 0;
}

// The character's UTF-8 bytes, written into `out`; how many.
std::size_t utf8Of(char32_t c, char (&out)[4]) {
    const auto byte = [](char32_t value) { return static_cast<char>(static_cast<unsigned char>(value)); };
    if (c < 0x80) {
        out[0] = byte(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = byte(0xc0 | (c >> 6));
        out[1] = byte(0x80 | (c & 0x3f));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = byte(0xe0 | (c >> 12));
        out[1] = byte(0x80 | ((c >> 6) & 0x3f));
        out[2] = byte(0x80 | (c & 0x3f));
        return 3;
    }
    out[0] = byte(0xf0 | (c >> 18));
    out[1] = byte(0x80 | ((c >> 12) & 0x3f));
    out[2] = byte(0x80 | ((c >> 6) & 0x3f));
    out[3] = byte(0x80 | (c & 0x3f));
    return 4;
}

// Shows something: neither a space nor a control character.
bool shows(char32_t c) { return c > 0x20 && c != 0x7f && !(c >= 0x80 && c <= 0xa0); }

}  // namespace

std::optional<SystemKey> systemKeyOf(const SDL_SysWMmsg& message) {
    if (message.subsystem != SDL_SYSWM_X11) return std::nullopt;
    const XEvent& x = message.msg.x11.event;
    if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
    const XKeyEvent& event = x.xkey;
    SystemKey key;
    key.press = event.type == KeyPress;
    key.keycode = event.keycode;
    key.state = event.state;
    key.time = static_cast<std::uint32_t>(event.time);
    // The keysym under the modifiers held (Shift, Num Lock, the group), and
    // the control character Ctrl makes of a letter.
    XKeyEvent copy = event;
    char typed[16] = {};
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&copy, typed, sizeof typed - 1, &keysym, nullptr);
    key.keysym = keysym;
    const char32_t character = characterOf(keysym);
    if (length == 1 && static_cast<unsigned char>(typed[0]) < 0x20) {
        // Ctrl's control character, Return's or Tab's, as the server typed it.
        key.text.push_back(typed[0]);
    } else if (character != 0) {
        char bytes[4];
        const std::size_t count = utf8Of(character, bytes);
        for (std::size_t i = 0; i < count; ++i) key.text.push_back(bytes[i]);
    }
    const bool ctrl = (event.state & ControlMask) != 0;
    if (!key.text.empty() && (ctrl || shows(character))) {
        key.name = key.text;
    } else if (const char* name = XKeysymToString(keysym)) {
        key.name = name;
    }
    return key;
}

}  // namespace platform
