#include "platform/desktop/linux/input/input_device_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// Device nodes that come, get their permissions, or go; and the folder itself going.
constexpr std::uint32_t kFolderChanges =
    IN_CREATE | IN_ATTRIB | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// The folder appearing in its parent.
constexpr std::uint32_t kParentChanges = IN_CREATE | IN_MOVED_TO | IN_ONLYDIR;

// Reads per wake: whatever is left keeps the descriptor ready, and the next wake reads on.
constexpr int kReadsPerWake = 16;

}  // namespace

InputDeviceWatch::InputDeviceWatch(std::string folder)
    : folder_(std::move(folder)), wake_(SDL_RegisterEvents(1)), watch_(wake_) {
    const std::size_t slash = folder_.find_last_of('/');
    parent_ = slash == std::string::npos ? "." : slash == 0 ? "/" : folder_.substr(0, slash);
    name_ = slash == std::string::npos ? folder_ : folder_.substr(slash + 1);
    if (wake_ == static_cast<Uint32>(-1) || !watch_.started()) return;
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) return;
    watchFolderOrParent();
    if (!watching()) {
        ::close(inotify_);
        inotify_ = -1;
        return;
    }
    waitAgain();
}

InputDeviceWatch::~InputDeviceWatch() {
    watch_.stop();
    if (inotify_ >= 0) ::close(inotify_);
}

void InputDeviceWatch::watchFolderOrParent() {
    if (folderWatch_ >= 0) ::inotify_rm_watch(inotify_, folderWatch_);  // already gone when the folder was removed
    folderWatch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kFolderChanges);
    bool missing = folderWatch_ < 0 && errno == ENOENT;
    if (missing) {
        if (parentWatch_ < 0) parentWatch_ = ::inotify_add_watch(inotify_, parent_.c_str(), kParentChanges);
        // It may have come before the parent was watched.
        if (parentWatch_ >= 0) {
            folderWatch_ = ::inotify_add_watch(inotify_, folder_.c_str(), kFolderChanges);
            missing = folderWatch_ < 0 && errno == ENOENT;
        }
    }
    // The parent only stands in for a folder that is not there: one that is
    // there but cannot be watched leaves its changes unseen.
    if (!missing && parentWatch_ >= 0) {
        ::inotify_rm_watch(inotify_, parentWatch_);
        parentWatch_ = -1;
    }
}

void InputDeviceWatch::waitAgain() { watch_.watch({{inotify_, POLLIN, 0}}, -1); }

bool InputDeviceWatch::changed() {
    if (inotify_ < 0) return false;
    watch_.stop();
    bool changed = false;
    bool watchesChanged = false;  // the folder went or came, or events were lost
    alignas(inotify_event) char buffer[4096];
    for (int read = 0; read < kReadsPerWake; ++read) {
        const ssize_t got = ::read(inotify_, buffer, sizeof buffer);
        if (got <= 0) break;
        const auto size = static_cast<std::size_t>(got);
        for (std::size_t at = 0; at + sizeof(inotify_event) <= size;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::size_t nameAt = at + sizeof event;
            if (event.len > size - nameAt) break;
            at = nameAt + event.len;
            if ((event.mask & IN_Q_OVERFLOW) != 0) {
                changed = watchesChanged = true;
            } else if (event.wd == folderWatch_ && folderWatch_ >= 0) {
                changed = true;
                if ((event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) watchesChanged = true;
            } else if (event.wd == parentWatch_ && parentWatch_ >= 0) {
                const std::string_view name(buffer + nameAt, ::strnlen(buffer + nameAt, event.len));
                if (name == name_) changed = watchesChanged = true;
            }
        }
    }
    if (watchesChanged) watchFolderOrParent();
    if (watching()) waitAgain();
    return changed;
}

}  // namespace platform
