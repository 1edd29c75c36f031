/*
 * Turns a readable child-end descriptor into an SDL event: waitWhile starts or stops the single
 * wait as the need changes, and woken ends it before marking the ends seen.
 */
#include "platform/desktop/linux/child_end_wake.h"

#include "platform/system/posix/child_ends.h"

namespace platform {

ChildEndWake::ChildEndWake() : wake_(SDL_RegisterEvents(1)), watch_(wake_) {}

bool ChildEndWake::waitWhile(bool watched) {
    const int ends = child_ends::endsDescriptor();
    if (wake_ == static_cast<Uint32>(-1) || !watch_.started() || ends < 0) return false;
    if (watched && !waiting_) {
        watch_.watch({{ends, POLLIN, 0}}, -1);
        waiting_ = true;
    } else if (!watched && waiting_) {
        watch_.stop();
        waiting_ = false;
    }
    return true;
}

void ChildEndWake::woken() {
    watch_.stop();
    // Cleared so that the next waitWhile(true) starts a new wait.
    waiting_ = false;
    // Ends kept from now on make the descriptor readable again.
    child_ends::endsSeen();
}

}  // namespace platform
