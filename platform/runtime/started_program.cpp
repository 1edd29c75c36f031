// What a started program is on every system; how it is watched and let go is
// each system's own (platform/system/posix/, platform/system/windows/ program_start.cpp).

#include <utility>

#include "platform/runtime/started_program.h"

namespace platform {

StartedProgram::StartedProgram(double id, std::uintptr_t handle, std::string file, std::string runner)
    : id_(id), handle_(handle), file_(std::move(file)), runner_(std::move(runner)) {}

StartedProgram::StartedProgram(StartedProgram&& other) noexcept
    : id_(other.id_), handle_(std::exchange(other.handle_, 0)), file_(std::move(other.file_)),
      runner_(std::move(other.runner_)), ended_(other.ended_), endedAt_(other.endedAt_), failure_(std::move(other.failure_)) {}

StartedProgram& StartedProgram::operator=(StartedProgram&& other) noexcept {
    if (this != &other) {
        release();
        id_ = other.id_;
        handle_ = std::exchange(other.handle_, 0);
        file_ = std::move(other.file_);
        runner_ = std::move(other.runner_);
        ended_ = other.ended_;
        endedAt_ = other.endedAt_;
        failure_ = std::move(other.failure_);
    }
    return *this;
}

StartedProgram::~StartedProgram() { release(); }

}  // namespace platform
