#pragma once
// A thread that waits, for the window's thread, on descriptors that SDL's wait
// cannot see, and wakes that thread with an SDL event when one is ready or the
// time given runs out. It only polls: the descriptors' owner reads them on the
// window's thread. Idle, it blocks; it adds no wake-up of its own.

#include <poll.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <SDL.h>

namespace platform {

class DescriptorWatch {
public:
    // `wake`: the event type pushed to the window's thread.
    explicit DescriptorWatch(Uint32 wake);
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    bool started() const { return interrupt_ >= 0; }
    // Starts a wait on `descriptors` for at most `timeoutMs` (-1: no limit).
    void watch(std::vector<pollfd> descriptors, int timeoutMs);
    // Ends the wait, if one is under way, and gives what the descriptors
    // showed (revents), or nothing when none was watched.
    std::vector<pollfd> stop();

private:
    void run();

    Uint32 wake_;
    int interrupt_ = -1;  // an eventfd that ends a wait early
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<pollfd> descriptors_;
    int timeoutMs_ = -1;
    bool waiting_ = false;  // a wait was asked for and has not been stopped
    bool polling_ = false;  // the thread is in poll
    unsigned long round_ = 0;  // waits asked for so far
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace platform
