#pragma once
// A client's connection to a D-Bus bus on which every step has a deadline: the
// connect, the greeting (authentication, then Hello answered) and each call.
// The bus is a peer that may stall at any step (a daemon stopped, a socket that
// accepts and never answers, never accepts, or greets and falls silent): it
// costs the caller the time left before the deadline it gave, no more, and a
// descriptor that becomes readable ends every wait at once. libdbus makes and
// reads the messages; the connection is carried here, since libdbus's own
// connect and greeting wait without a bound.
//
// Speaks the transports a desktop's buses use on this system, unix:path= and
// unix:abstract=, each address of a list in turn; others count as no bus.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "platform/desktop/linux/accessibility/dbus_library.h"

namespace platform {

class BusConnection {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::time_point never = Clock::time_point::max();

    // Connected and greeted by `deadline`, or null. `stop`: -1, or a descriptor
    // whose being readable ends the wait (and the connection's use).
    static std::unique_ptr<BusConnection> open(const DBusLibrary& dbus, std::string_view address,
                                               Clock::time_point deadline, int stop = -1);
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    // Sends the message, numbered here; its number, or 0 when it was not
    // sent by the deadline.
    dbus_uint32_t send(DBusMessage* message, Clock::time_point deadline);
    // The next message from the bus (the caller's to unref), or null: at the
    // deadline, once stopped, or when the bus closed or sent what is no message.
    DBusMessage* receive(Clock::time_point deadline);
    // The answer to the message (its return or its error), or null as
    // receive; any other message meanwhile is passed over.
    DBusMessage* call(DBusMessage* message, Clock::time_point deadline);
    // The bus closed, misbehaved, or the stop came: nothing more will come.
    bool ended() const { return ended_; }

private:
    BusConnection(const DBusLibrary& dbus, int socket, int stop);
    bool greet(Clock::time_point deadline);
    // Waits until the socket is ready for `events`; false at the deadline or stop.
    bool waitFor(short events, Clock::time_point deadline);
    bool write(std::string_view bytes, Clock::time_point deadline);
    bool readMore(Clock::time_point deadline);

    const DBusLibrary& dbus_;
    int socket_;
    int stop_;
    std::string received_;
    dbus_uint32_t lastSerial_ = 0;
    bool ended_ = false;
};

}  // namespace platform
