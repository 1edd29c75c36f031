// The thread that waits on descriptors for the window's loop: it wakes the
// loop once per wait when a descriptor is ready or the time runs out, never
// after it was stopped, and every wait asked for is waited, however quickly
// waits are stopped and asked for again.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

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

}  // namespace
