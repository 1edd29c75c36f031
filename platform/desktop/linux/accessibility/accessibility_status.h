#pragma once
// Whether the desktop wants its programs accessible, asked as toolkits ask it:
// the session bus's accessibility service tells whether accessibility is on
// or a screen reader is running. The answer decides whether the accessibility
// libraries are loaded at all; D-Bus's own library (libdbus-1, which SDL
// itself loads for input methods) is loaded at run time to ask.

namespace platform {

enum class AccessibilityStatus {
    On,          // on, or a screen reader is running
    Off,         // answered: neither; it may come on later
    Unanswered,  // no library, no bus, no service's answer in time: ask no more
};

// A short round trip on a connection of its own, closed again; bounded in time.
AccessibilityStatus askAccessibilityStatus(const char* sessionBusAddress);

}  // namespace platform
