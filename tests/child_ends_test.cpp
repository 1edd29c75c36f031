// A started program's end is kept for its watch whichever thread takes
// SIGCHLD, also when it ends before the watch is there; and every watch is
// given back. Real children: the watch's own rules are start_watch_test.cpp's.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/system/posix/child_ends.h"
#include "support/launcher_fixture.h"

using namespace std::chrono_literals;

namespace {

// While set, a program start lingers after the child is made and before the
// launcher has it back, until the child has ended (and may have been collected).
std::atomic<bool> startsLinger{false};

}  // namespace

extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
    using Spawn = int (*)(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                          char* const[]);
    static const auto real = reinterpret_cast<Spawn>(::dlsym(RTLD_NEXT, "posix_spawn"));
    const int result = real(pid, path, actions, attributes, argv, envp);
    for (int waited = 0; result == 0 && startsLinger.load() && waited < 2000; ++waited) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(*pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == *pid) break;
        std::this_thread::sleep_for(1ms);
    }
    return result;
}

// While it stands, the calling thread holds SIGCHLD back and another thread,
// as a library's may, takes it.
class SignalTakenElsewhere {
public:
    SignalTakenElsewhere() {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        ::pthread_sigmask(SIG_BLOCK, &child, &previous_);
        takes_ = std::thread([this, child] {
            ::pthread_sigmask(SIG_UNBLOCK, &child, nullptr);
            while (!done_.load()) std::this_thread::sleep_for(1ms);
        });
    }
    ~SignalTakenElsewhere() {
        done_ = true;
        takes_.join();
        ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    SignalTakenElsewhere(const SignalTakenElsewhere&) = delete;
    SignalTakenElsewhere& operator=(const SignalTakenElsewhere&) = delete;

private:
    sigset_t previous_;
    std::atomic<bool> done_{false};
    std::thread takes_;
};

class ChildEndsTest : public LauncherTest {
protected:
    void TearDown() override {
        startsLinger = false;
        LauncherTest::TearDown();
    }
};

TEST_F(ChildEndsTest, AChildThatEndsBeforeItIsWatchedIsReportedWhateverThreadTakesItsSignal) {
    const SignalTakenElsewhere elsewhere;
    addProgram("Fails.exe", "status=7\n");
    start();
    form->setStartGracePeriod(2s);
    while (form->ExitSet.Caption() != "Just launch") click(form->ExitSet);
    startsLinger = true;
    for (int attempt = 0; attempt < 3; ++attempt) {
        backend.reports.clear();
        click(form->Label1(0));
        settleStarts();
        ASSERT_EQ(backend.reports.size(), 1u) << "attempt " << attempt;
        EXPECT_NE(backend.reports[0].find("Fails.exe ended at once with exit status 7"), std::string::npos)
            << backend.reports[0];
    }
}

// Every watch is given back as its start settles: after many starts settled
// one by one, a failure is still seen, and nothing is held.
TEST_F(ChildEndsTest, EveryWatchIsGivenBackOnceItsStartHasSettled) {
    addProgram("Good.exe");
    addProgram("Bad.exe", "status=9\n");
    start();
    form->setStartGracePeriod(60s);
    while (form->ExitSet.Caption() != "Just launch") click(form->ExitSet);
    for (int i = 0; i < 65; ++i) {
        click(form->Label1(1));
        settleStarts();
    }
    click(form->Label1(0));
    settleStarts();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_NE(backend.reports[0].find("Bad.exe ended at once with exit status 9"), std::string::npos) << backend.reports[0];
    EXPECT_EQ(platform::child_ends::held(), 0u);
}
