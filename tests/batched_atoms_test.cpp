// SDL's atoms interned in one round trip answer exactly as XInternAtom does,
// on a private X server that starts without any of them.

// GoogleTest first: Xlib's None is a macro that its own None would not survive.
#include <gtest/gtest.h>

#include "platform/desktop/linux/display/batched_atoms.h"
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A private Xvfb, numbered by itself (-displayfd); none when Xvfb is missing.
class PrivateServer {
public:
    PrivateServer() {
        int pipe[2];
        if (::pipe(pipe) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipe[0]);
            const std::string fd = std::to_string(pipe[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            _exit(127);
        }
        ::close(pipe[1]);
        // Xvfb writes its number once it accepts connections; bounded wait.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            pollfd ready{pipe[0], POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(pipe[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(pipe[0]);
        if (!number.empty()) name_ = ":" + number;
    }
    ~PrivateServer() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    // Each connection stays open to the end, held where the leak checker
    // sees it still reachable: a display closed and another opened at its
    // address would not be batched again.
    Display* connect() const {
        static auto* const keptOpen = new std::vector<Display*>;
        Display* display = name_.empty() ? nullptr : XOpenDisplay(name_.c_str());
        if (display != nullptr) keptOpen->push_back(display);
        return display;
    }

private:
    pid_t pid_ = -1;
    std::string name_;
};

Atom batched(Display* display, const char* name, Bool onlyIfExists) {
    return platform::internAtomBatched(display, name, onlyIfExists, XInternAtom);
}

class BatchedAtomsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ours_ = server_.connect();
        plain_ = server_.connect();
        if (ours_ == nullptr || plain_ == nullptr) GTEST_SKIP() << "no Xvfb to run the X server on";
    }

    PrivateServer server_;
    Display* ours_ = nullptr;   // asked through the batch
    Display* plain_ = nullptr;  // asked through Xlib alone
};

TEST_F(BatchedAtomsTest, AnswersAsXlibDoesAndLaterCallsSendNothing) {
    ASSERT_EQ(XInternAtom(plain_, "_SDL_WAKEUP", True), None) << "the server starts without SDL's atoms";
    const Atom first = batched(ours_, "WM_PROTOCOLS", False);
    EXPECT_EQ(first, XInternAtom(plain_, "WM_PROTOCOLS", True));

    // Every batched name now exists, and is answered without a request.
    XSync(ours_, False);
    const unsigned long before = XNextRequest(ours_);
    const Atom wakeUp = batched(ours_, "_SDL_WAKEUP", False);
    const Atom pid = batched(ours_, "_NET_WM_PID", True);
    EXPECT_EQ(XNextRequest(ours_), before);
    EXPECT_NE(wakeUp, None);
    EXPECT_EQ(wakeUp, XInternAtom(plain_, "_SDL_WAKEUP", True));
    EXPECT_EQ(pid, XInternAtom(plain_, "_NET_WM_PID", True));

    // Names outside the batch go to the server, as they would.
    struct Case {
        const char* name;
        Bool onlyIfExists;
        bool exists;
    };
    XInternAtom(plain_, "LAUNCHER_TEST_MADE_ELSEWHERE", False);
    for (const Case& c : {Case{"_MOTIF_WM_HINTS", True, false}, Case{"EDID", True, false},
                          Case{"LAUNCHER_TEST_MADE_ELSEWHERE", True, true}, Case{"LAUNCHER_TEST_NEW", False, true},
                          Case{"LAUNCHER_TEST_NEW", True, true}}) {
        const Atom answer = batched(ours_, c.name, c.onlyIfExists);
        EXPECT_EQ(answer != None, c.exists) << c.name;
        EXPECT_EQ(answer, XInternAtom(plain_, c.name, True)) << c.name;
    }
}

TEST_F(BatchedAtomsTest, AFirstCallOnlyIfItExistsCreatesNothing) {
    EXPECT_EQ(batched(ours_, "_NET_WM_PID", True), None);
    const Atom unknown = batched(ours_, "LAUNCHER_TEST_UNKNOWN", False);
    EXPECT_EQ(unknown, XInternAtom(plain_, "LAUNCHER_TEST_UNKNOWN", True));
    // Neither call was one of SDL's creations: no name was batched.
    EXPECT_EQ(XInternAtom(plain_, "_NET_WM_PID", True), None);
    EXPECT_EQ(XInternAtom(plain_, "_SDL_WAKEUP", True), None);
    // The first that is batches them all, once.
    EXPECT_NE(batched(ours_, "_NET_WM_PID", False), None);
    EXPECT_NE(XInternAtom(plain_, "_SDL_WAKEUP", True), None);
}

}  // namespace
