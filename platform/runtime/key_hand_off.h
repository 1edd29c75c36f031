#pragma once
// Keys offered to a screen reader before the window acts on them, the same
// on every backend: a backend says what the system said of the key and asks
// its listeners; the rule of what follows lives here. A screen reader's own
// keys (where am I, its preferences, its review of the screen) are its alone:
// a key a listener takes does nothing in the window. A press and its release
// go together: a release is offered only where its press was, and the window
// acts on a release or a repeat only where it acted on the press.

#include <unordered_map>

namespace platform {

class KeyHandOff {
public:
    // Asks the listeners of the moment about the key; true when one took it.
    // Called only for a key that is to be offered.
    class Listeners {
    public:
        virtual bool listening() const = 0;
        virtual bool offer() = 0;

    protected:
        ~Listeners() = default;
    };

    // `code`: the system's code of the key, the same for its press and its
    // release. Each returns whether the window acts on the key.
    bool pressed(unsigned code, Listeners& listeners);
    bool released(unsigned code, Listeners& listeners);
    // The window lost the keyboard: what is held now is let go elsewhere.
    void forget() { held_.clear(); }

private:
    struct Held {
        bool offered = false;  // the press went to the listeners
        bool acts = false;     // the window acted on the press
    };
    std::unordered_map<unsigned, Held> held_;
};

}  // namespace platform
