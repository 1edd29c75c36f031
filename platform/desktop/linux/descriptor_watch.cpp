/*
 * Passes a wait from the window's thread to a polling thread and its results back, under one
 * mutex. watch stores the descriptors and raises round_; run polls a copy with the lock released,
 * then puts the results back for stop to collect. An eventfd polled beside the descriptors gets
 * the thread out of poll early.
 */
#include "platform/desktop/linux/descriptor_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

DescriptorWatch::DescriptorWatch(Uint32 wake) : wake_(wake) {
    interrupt_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (interrupt_ >= 0) thread_ = std::thread([this] { run(); });
}

DescriptorWatch::~DescriptorWatch() {
    if (interrupt_ < 0) return;
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    // The write ends a poll and the notify ends the condition wait, so the thread sees quit_ in
    // either place and join returns.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(interrupt_, &one, sizeof one);
    changed_.notify_all();
    thread_.join();
    ::close(interrupt_);
}

void DescriptorWatch::watch(std::vector<pollfd> descriptors, int timeoutMs) {
    if (interrupt_ < 0) return;
    std::lock_guard lock(mutex_);
    descriptors_ = std::move(descriptors);
    timeoutMs_ = timeoutMs;
    waiting_ = true;
    ++round_;
    changed_.notify_all();
}

std::vector<pollfd> DescriptorWatch::stop() {
    if (interrupt_ < 0) return {};
    std::unique_lock lock(mutex_);
    if (!waiting_) return {};
    waiting_ = false;
    changed_.notify_all();
    if (polling_) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(interrupt_, &one, sizeof one);
        // Until run has put the polled copy back, descriptors_ holds no results to return.
        changed_.wait(lock, [this] { return !polling_; });
    }
    // Drained here, or the next poll would return at once; being non-blocking, the read does not
    // wait when nothing was written.
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(interrupt_, &count, sizeof count);
    return std::move(descriptors_);
}

void DescriptorWatch::run() {
    std::unique_lock lock(mutex_);
    unsigned long served = 0;
    while (true) {
        // A wait stopped and another asked for before this thread looked is
        // still a new one.
        changed_.wait(lock, [&] { return quit_ || (waiting_ && round_ != served); });
        if (quit_) return;
        served = round_;
        std::vector<pollfd> polled = descriptors_;
        // Last in the list, so back() finds it after the poll and pop_back leaves the caller's own
        // descriptors.
        polled.push_back({interrupt_, POLLIN, 0});
        const int timeout = timeoutMs_;
        polling_ = true;
        lock.unlock();
        int ready;
        do {
            ready = ::poll(polled.data(), polled.size(), timeout);
        } while (ready < 0 && errno == EINTR);
        lock.lock();
        polling_ = false;
        const bool interrupted = (polled.back().revents & POLLIN) != 0;
        polled.pop_back();
        descriptors_ = std::move(polled);
        changed_.notify_all();
        // Once per wait: the window's thread stops it before the next.
        if (!interrupted && waiting_ && round_ == served) {
            SDL_Event event{};
            event.type = wake_;
            SDL_PushEvent(&event);
        }
    }
}

}  // namespace platform
