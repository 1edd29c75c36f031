#pragma once
// Whether to set the screen readers' view of the window up, and on which
// accessibility bus, found off the window's thread: nothing a bus does or
// fails to do holds the window. A thread of its own asks the session bus's
// accessibility service (accessibility_status.h) and, where an accessibility
// bus is named in the environment or given by the service, checks that it
// takes a connection and greets by the deadline, as the bridge's own set-up on
// the window's thread waits without a bound (desktop_accessibility.h). It
// wakes the window's thread with an SDL event as the answer comes.
//
// While accessibility is off the thread follows the service's status changes
// (a screen reader started later turns it on) on the connection it asked on,
// blocked until the bus sends one; where the bus will not send them, the
// window asks again as it gains the focus. A bus that does not answer in time
// counts as no bus: it is neither followed nor asked again.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

namespace platform {

class AccessibilityWatch {
public:
    enum class Answer {
        Waiting,      // asking
        On,           // set up, on accessibilityBus()
        Following,    // off; the thread wakes the window when it comes on
        AskAtFocus,   // off; askAgain() as the window gains the focus
        Never,        // no bus, no answer in time, or set-up refused: nothing more
    };

    // Null, having started nothing, where no bus is named or the environment
    // refuses accessibility (NO_AT_BRIDGE=1).
    static std::unique_ptr<AccessibilityWatch> start();
    ~AccessibilityWatch();
    AccessibilityWatch(const AccessibilityWatch&) = delete;
    AccessibilityWatch& operator=(const AccessibilityWatch&) = delete;

    // The event type the window's thread is woken with as the answer changes.
    Uint32 wakeEvent() const { return wake_; }
    Answer answer();
    // The accessibility bus's address, once the answer is On.
    std::string accessibilityBus();
    // Where the answer is AskAtFocus: asked again, in the background.
    void askAgain();

    struct Buses {
        std::string accessibility;  // named in the environment: only checked
        std::string session;
    };

private:
    AccessibilityWatch(Buses buses, Uint32 wake, int stop);
    void run();
    void tell(Answer answer, std::string accessibilityBus = {});

    const Buses buses_;
    const Uint32 wake_;
    const int stop_;  // an eventfd, written once as the watch ends
    std::mutex mutex_;
    std::condition_variable asked_;
    Answer answer_ = Answer::Waiting;
    std::string accessibilityBus_;
    bool askAgain_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace platform
