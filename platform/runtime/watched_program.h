#pragma once
// What the start watch (start_watch.h) needs to know of a program it watches:
// whether it has ended, how, and when. A started program (started_program.h)
// tells it from the system; the tests hand in stand-ins on a clock of their own.

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/runtime/runtime_error.h"

namespace platform {

class WatchedProgram {
public:
    virtual ~WatchedProgram() = default;

    // Whether it has ended yet; once it has, `failure` tells whether it failed
    // and `endedAt` when it ended.
    virtual bool ended() = 0;
    // How it failed, as a run-time error naming the file; nothing for a
    // program that ended well or still runs.
    virtual const std::optional<RuntimeError>& failure() const = 0;
    // When the system saw it end, which may be well before `ended` was asked.
    virtual std::chrono::steady_clock::time_point endedAt() const = 0;
    // What an event loop can wait on to learn of the end at once: the process
    // handle on Windows; 0 where the system offers none to wait on.
    virtual std::uintptr_t waitHandle() const { return 0; }
};

}  // namespace platform
