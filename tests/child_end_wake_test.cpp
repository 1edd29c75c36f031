// A watched program's end wakes the Linux event loop's SDL wait at once,
// through the SIGCHLD handler's descriptor: the loop need not look again and
// again while a start is watched. Nothing wakes it while no end comes, nor
// once the ends are no longer waited for.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/desktop/linux/child_end_wake.h"
#include "platform/system/posix/child_ends.h"

extern char** environ;

namespace {

class ChildEndWakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        platform::child_ends::collectAsTheyEnd();
    }
    void TearDown() override {
        for (const std::uintptr_t watch : watches) platform::child_ends::release(watch);
        for (const pid_t pid : pids) ::kill(pid, SIGKILL);
        SDL_Quit();
    }
    // A child running `command` in the shell, watched as the launcher watches its starts.
    std::uintptr_t start(const char* command) {
        const platform::child_ends::StartHold held;
        pid_t pid = 0;
        char shell[] = "sh", dashC[] = "-c";
        std::string script = command;
        char* argv[] = {shell, dashC, script.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv, environ), 0);
        pids.push_back(pid);
        watches.push_back(platform::child_ends::watch(pid));
        return watches.back();
    }
    // Whether `wake` came within `ms`; other events are passed over.
    static bool wokenWithin(Uint32 wake, int ms) {
        SDL_Event event;
        const Uint64 until = SDL_GetTicks64() + static_cast<Uint64>(ms);
        for (Uint64 now = SDL_GetTicks64(); now < until; now = SDL_GetTicks64()) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(until - now)) != 0 && event.type == wake) return true;
        }
        return false;
    }

    std::vector<std::uintptr_t> watches;
    std::vector<pid_t> pids;
};

}  // namespace

TEST_F(ChildEndWakeTest, AWatchedEndWakesTheWaitAndNothingElseDoes) {
    platform::ChildEndWake ends;
    const std::uintptr_t quick = start("exit 3");
    ASSERT_TRUE(ends.waitWhile(true));
    ASSERT_TRUE(wokenWithin(ends.wakeEvent(), 10000)) << "the end never woke the wait";
    ends.woken();
    // Its end was kept before the wake.
    ASSERT_TRUE(platform::child_ends::ended(quick).has_value());

    // One still running wakes nothing; its end does.
    const std::uintptr_t slow = start("exec sleep 60");
    ASSERT_TRUE(ends.waitWhile(true));
    EXPECT_FALSE(wokenWithin(ends.wakeEvent(), 200));
    EXPECT_FALSE(platform::child_ends::ended(slow).has_value());
    ends.waitWhile(false);
    const std::uintptr_t later = start("exit 0");
    // Not waited for: its end wakes nothing until the ends are waited for again.
    EXPECT_FALSE(wokenWithin(ends.wakeEvent(), 200));
    ASSERT_TRUE(ends.waitWhile(true));
    EXPECT_TRUE(wokenWithin(ends.wakeEvent(), 10000));
    ends.woken();
    EXPECT_TRUE(platform::child_ends::ended(later).has_value());
}
