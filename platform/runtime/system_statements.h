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
#include "platform/runtime/started_program.h"

namespace platform {

// Window styles 0 to 6 are accepted; the launcher starts programs as vbNormalFocus.
enum ShellWindowStyle : Integer { vbHide = 0, vbNormalFocus = 1 };

// Full path of the process's current directory.
std::string rtcCurrentDir();

// Starts the program file at `path`, exactly that file, with no arguments and
// without waiting for it. The program runs in the launcher's current directory.
StartedProgram rtcShell(const std::string& path, Integer windowStyle);

// Whether two paths, each taken as spelled, name two existing files that are not
// one: where letter case tells files apart, "x.EXE" and "x.exe" can. On Windows,
// whether they differ at all: a spelling other than the listed one may open
// another file there (an 8.3 short name opens the file it is short for).
bool namesAnotherFile(const std::string& path, const std::string& file);

// Deletes exactly the named file (no wildcards); a link is deleted itself, never
// what it leads to, and one the system cannot delete alone raises FileKept.
void rtcKillFiles(const std::string& path);

// The whole content of a file, for LoadPicture; nothing when it holds more than
// `maxBytes` bytes, of which none beyond the bound are read.
std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path, std::size_t maxBytes);

}  // namespace platform
