#pragma once
// A program just started, as each system's start statement hands it over
// (platform/system/posix/, platform/system/windows/ program_start.cpp). What the launcher then
// does with it is the start watch's (start_watch.h), which knows it as a
// watched program (watched_program.h).

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/watched_program.h"

namespace platform {

// Watched for its first moments. Dropping it lets the program go for good:
// nothing of it is kept that ties the program to the launcher, and its end is
// still collected, so it never lingers as a zombie.
class StartedProgram final : public WatchedProgram {
public:
    // `file`: as the report names it; `runner`: the program that runs it (wine),
    // empty when the system runs it itself.
    StartedProgram(double id, std::uintptr_t handle, std::string file, std::string runner = {});
    StartedProgram(StartedProgram&& other) noexcept;
    StartedProgram& operator=(StartedProgram&& other) noexcept;
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram() override;

    double id() const { return id_; }
    bool ended() override;
    const std::optional<RuntimeError>& failure() const override { return failure_; }
    std::chrono::steady_clock::time_point endedAt() const override { return endedAt_; }
    std::uintptr_t waitHandle() const override;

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
