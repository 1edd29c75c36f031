#pragma once
// Wakes the event loop as soon as a watched program ends, so that a start
// watched for its first seconds costs no looking again and again: the SIGCHLD
// handler makes a descriptor readable (platform/system/posix/child_ends.h),
// and a DescriptorWatch waits on it for the loop, which SDL's wait cannot.

#include <SDL.h>

#include "platform/desktop/linux/descriptor_watch.h"

namespace platform {

class ChildEndWake {
public:
    // Once SDL's events have started, and children are collected as they end.
    ChildEndWake();
    ChildEndWake(const ChildEndWake&) = delete;
    ChildEndWake& operator=(const ChildEndWake&) = delete;

    // The event type that wakes the loop.
    Uint32 wakeEvent() const { return wake_; }
    // Waits for an end while starts are watched; stops waiting otherwise.
    // False when no end can wake the loop, and it must look for itself.
    bool waitWhile(bool watched);
    // On the wake event: the ends kept so far are to be looked at now.
    void woken();

private:
    Uint32 wake_;
    DescriptorWatch watch_;
    bool waiting_ = false;
};

}  // namespace platform
