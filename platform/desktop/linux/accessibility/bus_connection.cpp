/*
 * Carries D-Bus messages over a non-blocking unix socket, with poll bounding the waits by a
 * deadline and a stop descriptor. Opening a connection tries the addresses in turn, then greets
 * the bus, whose Hello goes through the same send and receive that callers use later. Bytes read
 * gather in received_, from which whole messages are cut. Once ended_ is set, the stream can no
 * longer be relied on and nothing more is sent or received; a deadline that passes while reading
 * does not set it, so the connection can still be used.
 */
#include "platform/desktop/linux/accessibility/bus_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {

// The largest message taken from a bus: the answers asked for here are a few
// hundred bytes; anything near this is a bus to stop listening to.
constexpr int kLargestMessage = 1 << 20;
// How long a full backlog is left before the connect is tried again.
constexpr std::chrono::milliseconds kBacklogRetry{10};
// An authentication line longer than this is no answer.
constexpr std::size_t kLongestLine = 512;

// Milliseconds for poll until the deadline, rounded up; -1 for none.
int pollTimeout(BusConnection::Clock::time_point deadline) {
    // Taken before the subtraction: the time left until time_point::max() is far more milliseconds
    // than an int holds.
    if (deadline == BusConnection::never) return -1;
    const auto left = deadline - BusConnection::Clock::now();
    if (left <= BusConnection::Clock::duration::zero()) return 0;
    // With 0.3 ms left this gives 1; rounding down would give 0 and end the wait before its
    // deadline.
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

bool stopped(int stop) {
    if (stop < 0) return false;
    pollfd polled{stop, POLLIN, 0};
    // Looks without waiting, and does not read the descriptor, so the stop stays visible to every
    // later poll.
    return ::poll(&polled, 1, 0) > 0;
}

// Waits for the stop or the deadline; true when the stop came.
bool pause(int stop, BusConnection::Clock::time_point until) {
    pollfd polled{stop, POLLIN, 0};
    int ready;
    do {
        // The timeout is worked out anew each round, so signals do not stretch the wait. Without a
        // stop descriptor poll watches nothing and only sleeps.
        ready = ::poll(&polled, stop >= 0 ? 1 : 0, pollTimeout(until));
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// A socket connected to one unix address entry, or -1.
int connectTo(const DBusLibrary& dbus, DBusAddressEntry* entry, BusConnection::Clock::time_point deadline, int stop) {
    const char* method = dbus.dbus_address_entry_get_method(entry);
    if (method == nullptr || std::strcmp(method, "unix") != 0) return -1;
    const char* path = dbus.dbus_address_entry_get_value(entry, "path");
    const char* abstract = dbus.dbus_address_entry_get_value(entry, "abstract");
    const char* name = path != nullptr ? path : abstract;
    if (name == nullptr) return -1;
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    const std::size_t length = std::strlen(name);
    const std::size_t offset = path != nullptr ? 0 : 1;  // an abstract name starts with a zero byte
    // Both kinds need one byte beyond the name, a path at its end and an abstract name at its
    // start: with Linux's 108-byte sun_path, 107 characters fit either way.
    if (length == 0 || offset + length + (path != nullptr ? 1 : 0) > sizeof place.sun_path) return -1;
    std::memcpy(place.sun_path + offset, name, length);
    // An abstract name ends where this length says, zero bytes included, so passing the whole
    // structure's size would name another socket. A name of 10 characters counts 11 bytes of
    // sun_path in either form.
    const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + length + (path != nullptr ? 1 : 0));

    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0) return -1;
    while (true) {
        if (::connect(socket, reinterpret_cast<const sockaddr*>(&place), size) == 0) return socket;
        if (errno == EINTR) continue;
        if (errno == EAGAIN) {
            // A listener whose backlog is full: it takes no connection until it
            // accepts one, which a stalled bus never does.
            const auto retry = std::min(deadline, BusConnection::Clock::now() + kBacklogRetry);
            // With 4 ms left the pause is 4 ms rather than 10, then the connect is tried one last
            // time before the deadline check gives up.
            if (BusConnection::Clock::now() >= deadline || pause(stop, retry)) break;
            continue;
        }
        if (errno == EINPROGRESS) {
            pollfd polled[2] = {{socket, POLLOUT, 0}, {stop, POLLIN, 0}};
            int ready;
            do {
                ready = ::poll(polled, stop >= 0 ? 2 : 1, pollTimeout(deadline));
            } while (ready < 0 && errno == EINTR);
            int failure = 0;
            socklen_t failureSize = sizeof failure;
            // A positive count may come from the stop descriptor alone, so the socket's own result
            // is checked. Writable only means that the connect has finished; SO_ERROR tells
            // whether it succeeded.
            if (ready > 0 && (polled[0].revents & POLLOUT) != 0 &&
                ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &failure, &failureSize) == 0 && failure == 0)
                return socket;
        }
        break;
    }
    ::close(socket);
    return -1;
}

}  // namespace

std::unique_ptr<BusConnection> BusConnection::open(const DBusLibrary& dbus, std::string_view address,
                                                   Clock::time_point deadline, int stop) {
    // A string_view need not end in a zero byte, which the C parser needs.
    const std::string text(address);
    DBusAddressEntry** entries = nullptr;
    int count = 0;
    DBusError error;
    dbus.dbus_error_init(&error);
    const bool parsed = dbus.dbus_parse_address(text.c_str(), &entries, &count, &error);
    dbus.dbus_error_free(&error);
    if (!parsed) return nullptr;
    std::unique_ptr<BusConnection> connection;
    // The deadline is shared by the whole list, not renewed for each address; a failed connect
    // leaves the next address only the time that remains.
    for (int i = 0; i < count && !connection && Clock::now() < deadline && !stopped(stop); ++i) {
        const int socket = connectTo(dbus, entries[i], deadline, stop);
        if (socket < 0) continue;
        // From here the connection owns the socket, and dropping it closes the descriptor.
        connection.reset(new BusConnection(dbus, socket, stop));
        // A bus that takes the connection and then stalls is no bus: the next is not tried.
        if (!connection->greet(deadline)) {
            connection.reset();
            break;
        }
    }
    dbus.dbus_address_entries_free(entries);
    return connection;
}

BusConnection::BusConnection(const DBusLibrary& dbus, int socket, int stop) : dbus_(dbus), socket_(socket), stop_(stop) {}

BusConnection::~BusConnection() { ::close(socket_); }

bool BusConnection::waitFor(short events, Clock::time_point deadline) {
    if (ended_) return false;
    pollfd polled[2] = {{socket_, events, 0}, {stop_, POLLIN, 0}};
    int ready;
    do {
        ready = ::poll(polled, stop_ >= 0 ? 2 : 1, pollTimeout(deadline));
    } while (ready < 0 && errno == EINTR);
    // The stop wins even when the socket is ready too, and ends the connection for good; a mere
    // timeout leaves ended_ alone. A hang-up on the socket counts as ready, so the send or recv
    // that follows finds the failure.
    if (ready < 0 || (stop_ >= 0 && (polled[1].revents & POLLIN) != 0)) {
        ended_ = true;
        return false;
    }
    return ready > 0;
}

bool BusConnection::write(std::string_view bytes, Clock::time_point deadline) {
    while (!bytes.empty()) {
        // Without MSG_NOSIGNAL, writing to a bus that has closed would raise SIGPIPE, which by
        // default ends the process.
        const ssize_t sent = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno == EAGAIN) {
            if (waitFor(POLLOUT, deadline)) continue;
            // A message cut short leaves nothing the bus could read after it.
            ended_ = true;
            return false;
        }
        ended_ = true;
        return false;
    }
    return true;
}

bool BusConnection::readMore(Clock::time_point deadline) {
    while (true) {
        char bytes[4096];
        // Reads before it waits, so bytes already queued are taken even when the deadline has
        // passed. One call adds at most 4096 bytes; callers loop for more.
        const ssize_t got = ::recv(socket_, bytes, sizeof bytes, 0);
        if (got > 0) {
            received_.append(bytes, static_cast<std::size_t>(got));
            return true;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) {
            if (!waitFor(POLLIN, deadline)) return false;
            continue;
        }
        ended_ = true;  // closed, or failed
        return false;
    }
}

// SASL's EXTERNAL mechanism, as the kernel vouches for who connects; then
// Hello, the call a bus takes before any other, answered.
bool BusConnection::greet(Clock::time_point deadline) {
    // The user id goes as the hex of its decimal digits: 1000 becomes 31303030, since '1' is 0x31
    // and '0' is 0x30.
    const std::string uid = std::to_string(::getuid());
    std::string hex;
    for (const char digit : uid) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[static_cast<unsigned char>(digit) >> 4];
        hex += digits[static_cast<unsigned char>(digit) & 15];
    }
    // The protocol wants a single zero byte ahead of the first authentication line.
    if (!write(std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n", deadline)) return false;
    std::size_t end;
    while ((end = received_.find("\r\n")) == std::string::npos) {
        if (received_.size() > kLongestLine || !readMore(deadline)) return false;
    }
    const bool accepted = received_.compare(0, 3, "OK ") == 0;
    // Only the line and its two end bytes go; whatever followed stays in received_, where receive
    // looks for messages.
    received_.erase(0, end + 2);
    if (!accepted || !write("BEGIN\r\n", deadline)) return false;

    DBusMessage* hello = dbus_.dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                            "org.freedesktop.DBus", "Hello");
    if (hello == nullptr) return false;
    DBusMessage* answer = call(hello, deadline);
    dbus_.dbus_message_unref(hello);
    if (answer == nullptr) return false;
    // The answer may also be an error, which call returns just the same; that is no welcome.
    const bool welcomed = dbus_.dbus_message_get_type(answer) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
    dbus_.dbus_message_unref(answer);
    return welcomed;
}

dbus_uint32_t BusConnection::send(DBusMessage* message, Clock::time_point deadline) {
    if (ended_) return 0;
    // Counted up before use, so the first serial is 1: D-Bus forbids 0, which here means not sent.
    const dbus_uint32_t serial = ++lastSerial_;
    dbus_.dbus_message_set_serial(message, serial);
    char* bytes = nullptr;
    int length = 0;
    // Nothing has been written yet, so this failure leaves the connection usable, unlike one
    // inside write.
    if (!dbus_.dbus_message_marshal(message, &bytes, &length)) return 0;
    const bool sent = write(std::string_view(bytes, static_cast<std::size_t>(length)), deadline);
    dbus_.dbus_free(bytes);
    return sent ? serial : 0;
}

DBusMessage* BusConnection::receive(Clock::time_point deadline) {
    // A message's fixed header, which tells its whole length.
    constexpr std::size_t headerSize = 16;
    while (!ended_) {
        if (received_.size() >= headerSize) {
            const int needed = dbus_.dbus_message_demarshal_bytes_needed(received_.data(), static_cast<int>(received_.size()));
            // Negative means the bytes are no valid message; 0 means that more are needed to tell,
            // and falls through to another read.
            if (needed < 0 || needed > kLargestMessage) break;
            if (needed > 0 && received_.size() >= static_cast<std::size_t>(needed)) {
                DBusError error;
                dbus_.dbus_error_init(&error);
                DBusMessage* message = dbus_.dbus_message_demarshal(received_.data(), needed, &error);
                dbus_.dbus_error_free(&error);
                if (message == nullptr) break;
                // Bytes past this message stay for the next call: of 300 held and 200 needed, 100
                // remain. A message still incomplete at the deadline is likewise kept and resumed.
                received_.erase(0, static_cast<std::size_t>(needed));
                return message;
            }
        }
        if (!readMore(deadline)) return nullptr;
    }
    // Reached when the bytes cannot be read as a message: where the next one starts is then
    // unknown.
    ended_ = true;
    return nullptr;
}

DBusMessage* BusConnection::call(DBusMessage* message, Clock::time_point deadline) {
    const dbus_uint32_t serial = send(message, deadline);
    if (serial == 0) return nullptr;
    while (DBusMessage* received = receive(deadline)) {
        const int type = dbus_.dbus_message_get_type(received);
        // Matching the serial passes over a late reply to an earlier call that timed out. Signals
        // arriving meanwhile are released and lost to the caller.
        if ((type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
            dbus_.dbus_message_get_reply_serial(received) == serial)
            return received;
        dbus_.dbus_message_unref(received);
    }
    return nullptr;
}

}  // namespace platform
