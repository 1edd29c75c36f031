#pragma once
// The input device folder (/dev/input), watched with inotify for device nodes
// that come, change (udev sets their permissions after they appear) or go, so
// that the event loop wakes for a controller plugged in instead of looking
// for one now and then. Where the folder is missing (a machine without input
// devices, a container), its parent is watched until it appears. The
// descriptors are waited on by a DescriptorWatch, which wakes the loop with
// an SDL event; they are read only on the loop's thread.

#include <string>

#include <SDL.h>

#include "platform/desktop/linux/descriptor_watch.h"

namespace platform {

class InputDeviceWatch {
public:
    // Once SDL's events have started.
    explicit InputDeviceWatch(std::string folder = "/dev/input");
    ~InputDeviceWatch();
    InputDeviceWatch(const InputDeviceWatch&) = delete;
    InputDeviceWatch& operator=(const InputDeviceWatch&) = delete;

    // False where neither the folder nor its parent can be watched: changes
    // go unseen.
    bool watching() const { return inotify_ >= 0 && (folderWatch_ >= 0 || parentWatch_ >= 0); }
    // The event type that wakes the loop.
    Uint32 wakeEvent() const { return wake_; }
    // On the wake event: reads what the descriptor holds and waits again.
    // True when the folder or a device node in it came, changed or went.
    bool changed();

private:
    void watchFolderOrParent();
    void waitAgain();

    std::string folder_;
    std::string parent_;
    std::string name_;  // the folder's name in its parent
    Uint32 wake_;
    int inotify_ = -1;
    int folderWatch_ = -1;
    int parentWatch_ = -1;
    DescriptorWatch watch_;
};

}  // namespace platform
