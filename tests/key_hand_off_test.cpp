// Keys offered to a screen reader's listeners before the window acts on them:
// what is offered, in what order, and what the window still acts on.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/key_hand_off.h"

using platform::KeyHandOff;

namespace {

// Listeners that take the keys they are told to, and note what they were offered.
class ScriptedListeners : public KeyHandOff::Listeners {
public:
    bool registered = true;
    bool takes = false;
    int offers = 0;
    bool listening() const override { return registered; }
    bool offer() override {
        ++offers;
        return takes;
    }
};

struct Step {
    char kind;        // 'p' press, 'r' release, 'f' the window lost the keyboard
    unsigned code;
    bool registered;  // a listener is registered
    bool takes;       // it takes the key
    bool offered;     // expected: the key went to the listeners
    bool acts;        // expected: the window acts on it
};

struct Case {
    const char* what;
    std::vector<Step> steps;
};

}  // namespace

TEST(KeyHandOff, EveryKeyGoesToTheListenersFirstAndOnlyWhatNoneTakesActs) {
    const Case cases[] = {
        {"no listener: press and release act, nothing offered",
         {{'p', 36, false, false, false, true}, {'r', 36, false, false, false, true}}},
        {"a listener that does not take it: offered, acts",
         {{'p', 36, true, false, true, true}, {'r', 36, true, false, true, true}}},
        {"a listener takes the press: the press and its release do nothing",
         {{'p', 104, true, true, true, false}, {'r', 104, true, false, true, false}}},
        {"a taken press's repeats do nothing, though none takes them",
         {{'p', 23, true, true, true, false}, {'p', 23, true, false, true, false}, {'r', 23, true, false, true, false}}},
        {"a release taken alone: the press acted, the release does not",
         {{'p', 65, true, false, true, true}, {'r', 65, true, true, true, false}}},
        {"a release whose press was not offered is not offered",
         {{'p', 36, false, false, false, true}, {'r', 36, true, true, false, true}}},
        {"a release whose press the window never had is not offered, and acts as ever",
         {{'r', 36, true, true, false, true}}},
        {"a listener removed while the key is down: its release is not offered",
         {{'p', 104, true, true, true, false}, {'r', 104, false, false, false, false}}},
        {"keys apart: Insert held and taken, Space taken, then Space alone acts",
         {{'p', 118, true, true, true, false},
          {'p', 65, true, true, true, false},
          {'r', 65, true, true, true, false},
          {'r', 118, true, true, true, false},
          {'p', 65, true, false, true, true},
          {'r', 65, true, false, true, true}}},
        {"the keyboard lost while a taken key is down: the next press is a new one",
         {{'p', 36, true, true, true, false}, {'f', 0, true, false, false, false}, {'p', 36, true, false, true, true},
          {'r', 36, true, false, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyHandOff handOff;
        ScriptedListeners listeners;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            SCOPED_TRACE("step " + std::to_string(i));
            if (step.kind == 'f') {
                handOff.forget();
                continue;
            }
            listeners.registered = step.registered;
            listeners.takes = step.takes;
            const int before = listeners.offers;
            const bool acts = step.kind == 'p' ? handOff.pressed(step.code, listeners)
                                               : handOff.released(step.code, listeners);
            EXPECT_EQ(listeners.offers - before, step.offered ? 1 : 0);
            EXPECT_EQ(acts, step.acts);
        }
    }
}
