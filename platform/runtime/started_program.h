#pragma once
// A program just started, as each system's start statement hands it over
// (platform/system/posix/, platform/system/windows/ program_start.cpp). What the launcher then
// does with it is the start watch's (start_watch.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/runtime_error.h"

namespace platform {

// Watched for its first moments. Dropping it lets the program go for good:
// nothing of it is kept that ties the program to the launcher, and its end is
// still collected, so it never lingers as a zombie.
class StartedProgram {
public:
    // `file`: as the report names it; `runner`: the program that runs it (wine),
    // empty when the system runs it itself.
    StartedProgram(double id, std::uintptr_t handle, std::string file, std::string runner = {});
    StartedProgram(StartedProgram&& other) noexcept;
    StartedProgram& operator=(StartedProgram&& other) noexcept;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram();

    double id() const { return id_; }
    // Whether it has ended yet; once it has, `failure` tells whether it failed
    // and `endedAt` when it ended.
    bool ended();
    // How it failed, as a run-time error naming the file; nothing for a
    // program that ended well or still runs.
    const std::optional<RuntimeError>& failure() const { return failure_; }
    // When the system saw it end, which may be well before `ended` was asked.
    std::chrono::steady_clock::time_point endedAt() const { return endedAt_; }
    // What an event loop can wait on to learn of the end at once: the process
    // handle on Windows; 0 where the system offers none to wait on.
    std::uintptr_t waitHandle() const;

private:
    void release();

    double id_;
    std::uintptr_t handle_;    // the system's: a process handle, or a watch slot
    std::string file_;
    std::string runner_;
    bool ended_ = false;
    std::chrono::steady_clock::time_point endedAt_{};
    std::optional<RuntimeError> failure_;
};

}  // namespace platform
