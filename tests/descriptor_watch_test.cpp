// The thread that waits on descriptors for the window's loop: it wakes the
// loop once per wait when a descriptor is ready or the time runs out, never
// after it was stopped, and every wait asked for is waited, however quickly
// waits are stopped and asked for again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <SDL.h>

#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/desktop/linux/descriptor_watch.h"

using platform::DescriptorWatch;

namespace {

class DescriptorWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        wake = SDL_RegisterEvents(1);
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    }
    void TearDown() override {
        ::close(ends[0]);
        ::close(ends[1]);
        SDL_Quit();
    }
    // The wake-ups that came within `ms`.
    int wakesWithin(int ms) {
        int wakes = 0;
        SDL_Event event;
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(ms);
        while (SDL_GetTicks64() < until) {
            if (SDL_WaitEventTimeout(&event, 5) != 0 && event.type == wake) ++wakes;
        }
        return wakes;
    }
    std::vector<pollfd> readEnd() const { return {{ends[0], POLLIN, 0}}; }
    // Whether another thread of this process is inside poll now, as the
    // kernel tells of each thread.
    static bool anotherThreadPolls() {
        const std::string self = std::to_string(::syscall(SYS_gettid));
        DIR* tasks = ::opendir("/proc/self/task");
        if (tasks == nullptr) return false;
        bool polls = false;
        while (const dirent* task = ::readdir(tasks)) {
            const std::string id = task->d_name;
            if (id == "." || id == ".." || id == self) continue;
            std::ifstream call("/proc/self/task/" + id + "/syscall");
            long number = -1;
            if (call >> number && (number == SYS_poll || number == SYS_ppoll)) polls = true;
        }
        ::closedir(tasks);
        return polls;
    }

    Uint32 wake = 0;
    int ends[2] = {-1, -1};
};

TEST_F(DescriptorWatchTest, WakesOncePerWaitForAReadyDescriptorOrTheTimeAndNeverWhenStopped) {
    struct Case {
        const char* what;
        bool written;    // the descriptor is made ready
        int timeoutMs;   // -1: none
        int wakes;
        short revents;
    };
    const Case cases[] = {
        {"ready, no time limit", true, -1, 1, POLLIN},
        {"ready before the time", true, 5000, 1, POLLIN},
        {"the time runs out", false, 30, 1, 0},
        {"nothing, no time limit", false, -1, 0, 0},
    };
    for (const Case& c : cases) {
        DescriptorWatch watch(wake);
        ASSERT_TRUE(watch.started());
        watch.watch(readEnd(), c.timeoutMs);
        if (c.written) {
            ASSERT_EQ(::write(ends[1], "x", 1), 1);
        }
        EXPECT_EQ(wakesWithin(200), c.wakes) << c.what;
        const std::vector<pollfd> seen = watch.stop();
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].revents & POLLIN, c.revents) << c.what;
        char byte;
        while (::read(ends[0], &byte, 1) == 1) {
        }
        // Stopped: nothing more, even with the descriptor ready.
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
        EXPECT_EQ(wakesWithin(50), 0) << c.what;
        while (::read(ends[0], &byte, 1) == 1) {
        }
        EXPECT_TRUE(watch.stop().empty()) << "a second stop has nothing to give";
    }
}

TEST_F(DescriptorWatchTest, AWaitAskedForRightAfterAStopIsStillWaited) {
    DescriptorWatch watch(wake);
    // As the window's loop does: a wait ends (here one of no time, which wakes
    // the loop), the loop stops it and at once asks for the next; a descriptor
    // ready then must wake the loop every time.
    int missed = 0;
    for (int round = 0; round < 40; ++round) {
        watch.watch(readEnd(), 0);
        SDL_Delay(2);
        watch.stop();
        watch.watch(readEnd(), -1);
        SDL_FlushEvent(wake);
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
        SDL_Event event;
        bool woken = false;
        for (const Uint64 until = SDL_GetTicks64() + 500; !woken && SDL_GetTicks64() < until;)
            woken = SDL_WaitEventTimeout(&event, 10) != 0 && event.type == wake;
        if (!woken) ++missed;
        const std::vector<pollfd> seen = watch.stop();
        ASSERT_EQ(seen.size(), 1u);
        if (woken) {
            EXPECT_TRUE(seen[0].revents & POLLIN);
        }
        char byte;
        while (::read(ends[0], &byte, 1) == 1) {
        }
    }
    EXPECT_EQ(missed, 0);
}

// A wait stopped while the thread is inside poll interrupts it; that
// interruption is used up by the stop, so the next wait is no interrupted one.
TEST_F(DescriptorWatchTest, AWaitStoppedWhileItsThreadPollsLeavesTheNextWaitToWake) {
    DescriptorWatch watch(wake);
    for (int round = 0; round < 5; ++round) {
        watch.watch(readEnd(), -1);
        bool polling = false;
        for (const Uint64 until = SDL_GetTicks64() + 2000; !polling && SDL_GetTicks64() < until; SDL_Delay(1))
            polling = anotherThreadPolls();
        if (!polling) GTEST_SKIP() << "the threads' system calls cannot be read here";
        watch.stop();
        SDL_FlushEvent(wake);
        watch.watch(readEnd(), -1);
        ASSERT_EQ(::write(ends[1], "x", 1), 1);
        SDL_Event event;
        bool woken = false;
        for (const Uint64 until = SDL_GetTicks64() + 2000; !woken && SDL_GetTicks64() < until;)
            woken = SDL_WaitEventTimeout(&event, 10) != 0 && event.type == wake;
        EXPECT_TRUE(woken) << "round " << round;
        watch.stop();
        char byte;
        while (::read(ends[0], &byte, 1) == 1) {
        }
    }
}

}  // namespace
