#pragma once
// The runtime's system statements that need no screen. Paths are the launcher's
// own ('\'-separated); each statement raises the runtime's error on failure.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

// Window styles 0 to 6 are accepted; the launcher starts programs as vbNormalFocus.
enum ShellWindowStyle : Integer { vbHide = 0, vbNormalFocus = 1 };

// Full path of the process's current directory.
std::string rtcCurrentDir();

// A program just started, watched for its first moments. Dropping it lets the
// program go for good: nothing of it is kept that ties the program to the
// launcher, and its end is still collected, so it never lingers as a zombie.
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
    // Whether it has ended yet; once it has, `failure` tells whether it failed.
    bool ended();
    // How it failed, as a run-time error naming the file; nothing for a
    // program that ended well or still runs.
    const std::optional<RuntimeError>& failure() const { return failure_; }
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
    std::optional<RuntimeError> failure_;
};

// Starts the program file at `path`, exactly that file, with no arguments and
// without waiting for it. The program runs in the launcher's current directory.
StartedProgram rtcShell(const std::string& path, Integer windowStyle);

// Whether two paths, each taken as spelled, name two existing files that are not
// one: where letter case tells files apart, "x.EXE" and "x.exe" can. On Windows,
// whether they differ at all: a spelling other than the listed one may open
// another file there (an 8.3 short name opens the file it is short for).
bool namesAnotherFile(const std::string& path, const std::string& file);

// Deletes exactly the named file (no wildcards).
void rtcKillFiles(const std::string& path);

// The whole content of a file, for LoadPicture; nothing when it holds more than
// `maxBytes` bytes, of which none beyond the bound are read.
std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path, std::size_t maxBytes);

}  // namespace platform
