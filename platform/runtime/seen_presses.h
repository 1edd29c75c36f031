#pragma once
// Which key presses a window saw, so that a key acts only when its press was
// seen while one of the launcher's windows had the focus, as in the system's
// own dialogs: the Enter that started the launcher, still held as its window
// appears, or the Enter that closed one report, still held as the next one
// appears, does nothing there, nor does its repeat or its release. One record
// serves the main window and any report window: a focus gained starts it over.
// Each backend names its keys by its system's own codes.

#include <cstdint>
#include <set>
#include <span>

namespace platform {

class SeenPresses {
public:
    using Key = std::uint32_t;

    // A window of the launcher gained the focus with `heldNow` already down:
    // those keys' presses (their repeats) and releases are not seen ones.
    void focusGained(std::span<const Key> heldNow);
    // It lost the focus: a key down now is released elsewhere.
    void focusLost();
    // A press, first or repeated, that the focused window receives: whether it
    // may act. A key held since before the focus came never does.
    bool pressed(Key key);
    // Its release: whether its press was seen.
    bool released(Key key);

private:
    std::set<Key> seen_;
    std::set<Key> heldBefore_;
};

}  // namespace platform
