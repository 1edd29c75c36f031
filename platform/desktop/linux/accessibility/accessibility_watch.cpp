#include "platform/desktop/linux/accessibility/accessibility_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/desktop/linux/accessibility/accessibility_status.h"

namespace platform {

namespace {

using Clock = BusConnection::Clock;

// How long a bus has for each question, its connect and greeting included: a
// bus answers in well under a millisecond, a loaded one in a few; one that does
// not within this counts as no bus.
constexpr std::chrono::milliseconds kAnswerTime{1000};
// The service may have to start the accessibility bus to give its address.
constexpr std::chrono::milliseconds kAddressTime{5000};

Clock::time_point answerDeadline() { return Clock::now() + kAnswerTime; }

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The news the bus sends while the status is followed: On, Unanswered (a
// question it did not answer, or the watch ending), or Off once the bus has
// ended the connection.
AccessibilityStatus awaitNews(const DBusLibrary& dbus, BusConnection& session) {
    while (DBusMessage* message = session.receive(BusConnection::never)) {
        const StatusNews news = statusNews(dbus, message);
        dbus.dbus_message_unref(message);
        if (news == StatusNews::On) return AccessibilityStatus::On;
        if (news == StatusNews::AskAgain) {
            const AccessibilityStatus status = askAccessibilityStatus(dbus, session, answerDeadline());
            if (status != AccessibilityStatus::Off) return status;
        }
    }
    return AccessibilityStatus::Off;
}

}  // namespace

std::unique_ptr<AccessibilityWatch> AccessibilityWatch::start() {
    if (environment("NO_AT_BRIDGE") == "1") return nullptr;
    // The environment is read here, on the window's thread, which alone sets it.
    Buses buses{environment("AT_SPI_BUS_ADDRESS"), environment("DBUS_SESSION_BUS_ADDRESS")};
    if (buses.session == "disabled:") buses.session.clear();
    if (buses.accessibility.empty() && buses.session.empty()) return nullptr;
    const Uint32 wake = SDL_RegisterEvents(1);
    if (wake == static_cast<Uint32>(-1)) return nullptr;
    const int stop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stop < 0) return nullptr;
    return std::unique_ptr<AccessibilityWatch>(new AccessibilityWatch(std::move(buses), wake, stop));
}

AccessibilityWatch::AccessibilityWatch(Buses buses, Uint32 wake, int stop)
    : buses_(std::move(buses)), wake_(wake), stop_(stop), thread_([this] { run(); }) {}

// Every wait of the thread ends on the stop: the join is at once.
AccessibilityWatch::~AccessibilityWatch() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(stop_, &one, sizeof one);
    asked_.notify_all();
    thread_.join();
    ::close(stop_);
}

AccessibilityWatch::Answer AccessibilityWatch::answer() {
    std::lock_guard lock(mutex_);
    return answer_;
}

std::string AccessibilityWatch::accessibilityBus() {
    std::lock_guard lock(mutex_);
    return accessibilityBus_;
}

void AccessibilityWatch::askAgain() {
    std::lock_guard lock(mutex_);
    if (answer_ != Answer::AskAtFocus) return;
    answer_ = Answer::Waiting;
    askAgain_ = true;
    asked_.notify_all();
}

void AccessibilityWatch::tell(Answer answer, std::string accessibilityBus) {
    {
        std::lock_guard lock(mutex_);
        if (ending_) return;
        answer_ = answer;
        accessibilityBus_ = std::move(accessibilityBus);
    }
    SDL_Event event{};
    event.type = wake_;
    SDL_PushEvent(&event);
}

void AccessibilityWatch::run() {
    const DBusLibrary* dbus = loadDBusLibrary();
    if (dbus == nullptr) return tell(Answer::Never);
    // The bridge's own connect and greeting would wait for ever on a bus that
    // takes neither: one that does not take them in time here is not set up on.
    const auto reachable = [&](const std::string& address) {
        return BusConnection::open(*dbus, address, answerDeadline(), stop_) != nullptr;
    };
    if (!buses_.accessibility.empty())
        return reachable(buses_.accessibility) ? tell(Answer::On, buses_.accessibility) : tell(Answer::Never);

    std::unique_ptr<BusConnection> session;
    // One bound for the connect, the greeting and the question together.
    const auto ask = [&] {
        const Clock::time_point deadline = answerDeadline();
        session = BusConnection::open(*dbus, buses_.session, deadline, stop_);
        return session ? askAccessibilityStatus(*dbus, *session, deadline) : AccessibilityStatus::Unanswered;
    };
    AccessibilityStatus status = ask();
    bool following = false;
    if (status == AccessibilityStatus::Off) {
        switch (followAccessibilityStatus(*dbus, *session, answerDeadline())) {
            case Following::Yes: following = true; break;
            case Following::Refused: break;
            case Following::Unanswered: status = AccessibilityStatus::Unanswered; break;
        }
    }
    while (status == AccessibilityStatus::Off) {
        if (following) {
            tell(Answer::Following);
            status = awaitNews(*dbus, *session);
            // The bus ended the connection: the status can still be asked.
            following = false;
            continue;
        }
        session.reset();
        tell(Answer::AskAtFocus);
        {
            std::unique_lock lock(mutex_);
            asked_.wait(lock, [this] { return askAgain_ || ending_; });
            if (ending_) return;
            askAgain_ = false;
        }
        status = ask();
    }
    if (status == AccessibilityStatus::On) {
        const std::optional<std::string> address = askAccessibilityBus(*dbus, *session, Clock::now() + kAddressTime);
        session.reset();
        if (address && reachable(*address)) return tell(Answer::On, *address);
    }
    tell(Answer::Never);
}

}  // namespace platform
