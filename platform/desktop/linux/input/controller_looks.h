#pragma once
// When the event loop lets SDL look for a game controller plugged in. SDL
// looks whenever the loop wakes, and nothing of its own wakes the loop for a
// new device: the loop wakes as the input device folder changes, and a few
// times after, since udev may finish with a device node (its permissions,
// its announcement) a while after the node appears. Where the folder cannot
// be watched, the loop wakes every half a second instead.

#include <array>
#include <cstdint>
#include <optional>

namespace platform {

using LookMilliseconds = std::uint64_t;

// After the folder's last change.
inline constexpr std::array<LookMilliseconds, 4> kControllerFollowUps{50, 250, 1000, 3000};
// Where changes are not seen.
inline constexpr LookMilliseconds kControllerLookInterval = 500;

// How long the loop may sleep before its next look; nothing: until something
// else wakes it. `sinceChange`: the time since the folder last changed, if it
// has since the loop started.
std::optional<LookMilliseconds> untilControllerLook(bool changesSeen, std::optional<LookMilliseconds> sinceChange);

}  // namespace platform
