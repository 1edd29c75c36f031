#include "platform/desktop/linux/display/batched_atoms.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <mutex>

namespace platform {
namespace {

// The atoms SDL's X11 driver (and Xlib's XSetWMProperties under it) creates,
// asking with only_if_exists False, whenever it opens a display and makes a
// window like the launcher's. Those it asks only if they exist
// (_MOTIF_WM_HINTS), or only where the server has RandR (EDID), are left to
// their own calls, so that none is created that would not have been.
constexpr std::array<const char*, 43> kCreatedNames = {
    "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "WM_NAME", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
    "_NET_WM_STATE_FOCUSED", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
    "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_ACTION_FULLSCREEN", "_NET_WM_NAME", "_NET_WM_ICON_NAME", "_NET_WM_ICON",
    "_NET_WM_PING", "_NET_WM_WINDOW_OPACITY", "_NET_WM_USER_TIME", "_NET_ACTIVE_WINDOW", "_NET_FRAME_EXTENTS",
    "_SDL_WAKEUP", "UTF8_STRING", "PRIMARY", "XdndEnter", "XdndPosition", "XdndStatus", "XdndTypeList",
    "XdndActionCopy", "XdndDrop", "XdndFinished", "XdndSelection", "XKLAVIER_STATE", "_NET_SUPPORTING_WM_CHECK",
    "_NET_WORKAREA", "WM_LOCALE_NAME", "_NET_WM_PID", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL", "STRING",
    "XdndAware"};

bool isCreatedName(const char* name) {
    return std::any_of(kCreatedNames.begin(), kCreatedNames.end(),
                       [name](const char* created) { return std::strcmp(created, name) == 0; });
}

// The displays already batched. A display closed and another opened at the
// same address is merely not batched: the answers stay Xlib's either way.
class BatchedDisplays {
public:
    // True the first time for a display (while there is room to remember it).
    bool claim(Display* display) {
        const std::lock_guard lock(mutex_);
        if (std::find(displays_.begin(), displays_.begin() + count_, display) != displays_.begin() + count_)
            return false;
        if (count_ == displays_.size()) return false;
        displays_[count_++] = display;
        return true;
    }

private:
    std::mutex mutex_;
    std::array<Display*, 8> displays_{};
    std::size_t count_ = 0;
};

BatchedDisplays& batchedDisplays() {
    static BatchedDisplays displays;
    return displays;
}

}  // namespace

Atom internAtomBatched(Display* display, const char* name, Bool onlyIfExists, InternAtomFunction realInternAtom) {
    // Only a call that would create one of the names starts the batch: asked
    // first only if it exists, a name must not be created by it.
    if (display != nullptr && name != nullptr && !onlyIfExists && isCreatedName(name) &&
        batchedDisplays().claim(display)) {
        std::array<char*, kCreatedNames.size()> names{};
        std::transform(kCreatedNames.begin(), kCreatedNames.end(), names.begin(),
                       [](const char* created) { return const_cast<char*>(created); });
        std::array<Atom, kCreatedNames.size()> atoms{};
        XInternAtoms(display, names.data(), static_cast<int>(names.size()), False, atoms.data());
    }
    return realInternAtom(display, name, onlyIfExists);
}

}  // namespace platform
