// The bounded connection to a bus: what it connects to, and that a peer which
// takes the connection and never answers, or never takes it, costs only the
// time to the deadline, and a stop ends even a wait with none. The greeting
// and the questions on a bus that answers are tried end to end
// (tests/e2e/test_stalling_buses.py, tests/e2e/test_accessibility.py).

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/linux/accessibility/bus_connection.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// A listener on a unix socket that reads what each connection sends and never
// writes; or, with `accepting` false, one whose backlog is full.
class MuteListener {
public:
    explicit MuteListener(bool accepting = true, bool abstract = false) {
        char directory[] = "/tmp/bus-connection-test-XXXXXX";
        directory_ = ::mkdtemp(directory);
        name_ = directory_ + "/bus";
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un place{};
        place.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(place.sun_path + offset, name_.c_str(), name_.size());
        const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name_.size() + (abstract ? 0 : 1));
        EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&place), size), 0);
        address_ = (abstract ? "unix:abstract=" : "unix:path=") + name_;
        if (!accepting) {
            // A backlog of none holds one connection: this one, never accepted.
            EXPECT_EQ(::listen(socket_, 0), 0);
            filler_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            EXPECT_EQ(::connect(filler_, reinterpret_cast<const sockaddr*>(&place), size), 0);
            return;
        }
        EXPECT_EQ(::listen(socket_, 8), 0);
        thread_ = std::thread([this] { serve(); });
    }
    ~MuteListener() {
        ::shutdown(socket_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(socket_);
        if (filler_ >= 0) ::close(filler_);
        ::unlink(name_.c_str());
        ::rmdir(directory_.c_str());
    }
    const std::string& address() const { return address_; }
    int accepted() const { return accepted_; }
    int closedByClient() const { return closed_; }
    bool heardAuthentication() const { return heard_; }

private:
    void serve() {
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer < 0) return;
        ++accepted_;
        std::string received;
        char bytes[256];
        ssize_t got;
        while ((got = ::recv(peer, bytes, sizeof bytes, 0)) > 0) {
            received.append(bytes, static_cast<std::size_t>(got));
            if (received.find("AUTH EXTERNAL") != std::string::npos) heard_ = true;
        }
        if (got == 0) ++closed_;
        ::close(peer);
    }

    std::string directory_, name_, address_;
    int socket_ = -1;
    int filler_ = -1;
    std::thread thread_;
    std::atomic<int> accepted_{0}, closed_{0};
    std::atomic<bool> heard_{false};
};

class BusConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        dbus_ = loadDBusLibrary();
        if (dbus_ == nullptr) GTEST_SKIP() << "no libdbus-1 on this system";
    }
    std::unique_ptr<BusConnection> open(const std::string& address, BusConnection::Clock::time_point deadline,
                                        int stop = -1) {
        return BusConnection::open(*dbus_, address, deadline, stop);
    }
    const DBusLibrary* dbus_ = nullptr;
};

TEST_F(BusConnectionTest, AddressesNamingNoBusItSpeaksAreNoBus) {
    // Each would be waited on to the deadline if tried: none is.
    for (const char* address : {"", "nonsense", "tcp:host=localhost,port=1", "unix:tmpdir=/tmp", "unix:runtime=yes",
                                "unix:path=/nonexistent/bus", "unix:path=", "launchd:env=X", "autolaunch:"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(open(address, BusConnection::never), nullptr);
    }
}

TEST_F(BusConnectionTest, APeerThatNeverAnswersIsLetGoAtTheDeadline) {
    for (const bool abstract : {false, true}) {
        SCOPED_TRACE(abstract ? "abstract" : "path");
        MuteListener mute(true, abstract);
        EXPECT_EQ(open(mute.address(), BusConnection::Clock::now() + 200ms), nullptr);
        EXPECT_EQ(mute.accepted(), 1);
        EXPECT_TRUE(mute.heardAuthentication());
        // Closed by the client, which the listener sees before it is ended.
        for (int waited = 0; mute.closedByClient() == 0 && waited < 500; ++waited) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(mute.closedByClient(), 1);
    }
}

TEST_F(BusConnectionTest, APeerThatNeverAcceptsIsGivenUpAtTheDeadline) {
    MuteListener full(false);
    EXPECT_EQ(open(full.address(), BusConnection::Clock::now() + 200ms), nullptr);
}

TEST_F(BusConnectionTest, AnAddressThatFailsIsPassedOverForTheNext) {
    MuteListener mute;
    EXPECT_EQ(open("unix:path=/nonexistent/bus;tcp:host=localhost,port=1;" + mute.address(),
                   BusConnection::Clock::now() + 200ms),
              nullptr);
    EXPECT_EQ(mute.accepted(), 1);
}

TEST_F(BusConnectionTest, TheStopEndsAWaitWithNoDeadline) {
    for (const bool accepting : {true, false}) {
        SCOPED_TRACE(accepting ? "never answers" : "never accepts");
        MuteListener mute(accepting);
        const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::thread stopper([stop] {
            std::this_thread::sleep_for(100ms);
            const std::uint64_t one = 1;
            EXPECT_EQ(::write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        });
        EXPECT_EQ(open(mute.address(), BusConnection::never, stop), nullptr);
        stopper.join();
        ::close(stop);
    }
}

}  // namespace
}  // namespace platform
