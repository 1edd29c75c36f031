#include "platform/runtime/seen_presses.h"

namespace platform {

void SeenPresses::focusGained(std::span<const Key> heldNow) {
    seen_.clear();
    heldBefore_ = std::set<Key>(heldNow.begin(), heldNow.end());
}

void SeenPresses::focusLost() { seen_.clear(); }

bool SeenPresses::pressed(Key key) {
    if (heldBefore_.contains(key)) return false;
    seen_.insert(key);
    return true;
}

bool SeenPresses::released(Key key) {
    heldBefore_.erase(key);
    return seen_.erase(key) != 0;
}

}  // namespace platform
