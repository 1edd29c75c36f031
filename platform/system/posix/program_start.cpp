#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/system/posix/child_ends.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

extern char** environ;

namespace platform {

namespace {

// "ended at once with exit status 127", "was killed at once by signal 11
// (SIGSEGV, Segmentation fault)".
std::string howItEnded(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        std::string text = "was killed at once by signal " + std::to_string(signal);
        if (const char* name = ::sigabbrev_np(signal)) {
            const char* description = ::sigdescr_np(signal);
            text += std::string(" (SIG") + name + (description != nullptr ? std::string(", ") + description : "") + ")";
        }
        return text;
    }
    return "ended at once with exit status " + std::to_string(WEXITSTATUS(status));
}

RuntimeError startFailure(int error, const std::string& path) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return errors::fileNotFound(path);
        case EACCES:
        case EPERM: return errors::permissionDenied(path + " may not be run");
        case ENOMEM:
        case EAGAIN: return errors::outOfMemory(path);
        default: return errors::invalidProcedureCall(path + " is not a program that can be run (" + std::strerror(error) + ")");
    }
}

// The interpreter a script's first line names ("#!/usr/bin/python3 -u" names
// /usr/bin/python3), read as the system reads it: from at most its first
// kScriptLineBytes bytes; nothing for a file that names none.
constexpr std::size_t kScriptLineBytes = 256;

std::optional<std::string> scriptInterpreter(const std::string& program) {
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    char line[kScriptLineBytes];
    const ssize_t length = ::read(fd, line, sizeof line);
    ::close(fd);
    if (length < 2 || line[0] != '#' || line[1] != '!') return std::nullopt;
    const std::string_view rest(line + 2, static_cast<std::size_t>(length) - 2);
    const std::size_t begin = rest.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return std::nullopt;
    const std::size_t end = rest.find_first_of(std::string_view(" \t\n\0", 4), begin);
    // A name that runs to the end of what was read may go on beyond it.
    if (end == std::string_view::npos && static_cast<std::size_t>(length) == sizeof line) return std::nullopt;
    if (end == begin) return std::nullopt;
    return std::string(rest.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

// Bytes a report shows as they are, the control characters spelled out: a
// script written on Windows names "/bin/sh\r".
std::string shown(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// A start the system refused. "No such file" for a file that is there means
// something it needs is missing: the interpreter its first line names, or
// the loader a program names inside.
RuntimeError spawnFailure(int error, const std::string& program) {
    struct stat st{};
    if (error != ENOENT || ::stat(program.c_str(), &st) != 0) return startFailure(error, program);
    if (const std::optional<std::string> interpreter = scriptInterpreter(program)) {
        const std::string named = shown(*interpreter) + ", the interpreter named on the first line of " + program;
        const bool there = ::stat(interpreter->c_str(), &st) == 0;
        return errors::fileNotFound(named + (there ? ", needs a program loader that is missing" : ", is missing"));
    }
    return errors::fileNotFound(program + " needs a program loader that is missing");
}

class SpawnSettings {
public:
    SpawnSettings() {
        ::posix_spawn_file_actions_init(&actions_);
        ::posix_spawnattr_init(&attributes_);
        // Nothing of the launcher's own leaks into the program: no descriptor but
        // the standard three, default signal handling, nothing blocked, and a
        // session of its own, so the launcher's end or its terminal's does nothing to it.
        ::posix_spawn_file_actions_addclosefrom_np(&actions_, 3);
        sigset_t all, none;
        sigfillset(&all);
        sigemptyset(&none);
        ::posix_spawnattr_setsigdefault(&attributes_, &all);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    }
    ~SpawnSettings() {
        ::posix_spawnattr_destroy(&attributes_);
        ::posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }
    const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Whether a file is a Windows program: those begin with the two bytes "MZ".
bool isWindowsProgram(const std::string& program) {
    const int fd = ::open(program.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char magic[2] = {};
    const bool windows = ::read(fd, magic, sizeof magic) == 2 && magic[0] == 'M' && magic[1] == 'Z';
    ::close(fd);
    return windows;
}

// Wine, found on PATH by the launcher itself (no shell). Only absolute entries
// count: the home directory is the game's, and a file named wine in it must
// never run in the real one's place.
std::optional<std::string> wineOnPath() {
    const char* path = std::getenv("PATH");
    std::string_view entries = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!entries.empty()) {
        const std::size_t colon = entries.find(':');
        const std::string_view entry = entries.substr(0, colon);
        entries = colon == std::string_view::npos ? std::string_view{} : entries.substr(colon + 1);
        if (entry.empty() || entry.front() != '/') continue;
        std::string candidate(entry);
        candidate += candidate.back() == '/' ? "wine" : "/wine";
        struct stat st{};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

void StartedProgram::release() {
    if (handle_ != 0) child_ends::release(handle_);
    handle_ = 0;
}

std::uintptr_t StartedProgram::waitHandle() const { return 0; }

bool StartedProgram::ended() {
    if (ended_ || handle_ == 0) return ended_;
    const std::optional<child_ends::End> end = child_ends::ended(handle_);
    if (!end) return false;
    ended_ = true;
    endedAt_ = end->at;
    release();
    const int status = end->status;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    const std::string how = howItEnded(status);
    failure_ = errors::invalidProcedureCall(runner_.empty() ? file_ + " " + how
                                                            : "Wine could not start " + file_ + ": " + runner_ + " " + how);
    return true;
}

StartedProgram rtcShell(const std::string& path, Integer windowStyle) {
    if (windowStyle < vbHide || windowStyle > 6) throw errors::invalidProcedureCall("window style " + std::to_string(windowStyle));
    const std::string program = nativePath(path);
    struct stat st{};
    if (::stat(program.c_str(), &st) != 0) throw startFailure(errno, program);
    if (!S_ISREG(st.st_mode)) throw errors::invalidProcedureCall(program + " is not a program that can be run");

    // A child that ends before it is watched is collected as the hold goes,
    // whichever thread its SIGCHLD came to.
    child_ends::collectAsTheyEnd();
    const child_ends::StartHold held;
    const SpawnSettings settings;
    // The exact file, with no shell and no arguments: its name is never parsed.
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(), argv, environ);
    if (error == 0) return {static_cast<double>(pid), child_ends::watch(pid), program};
    // A Windows program this system cannot run itself goes to wine, when there is one.
    if ((error != ENOEXEC && error != EACCES) || !isWindowsProgram(program)) throw spawnFailure(error, program);
    const std::optional<std::string> wine = wineOnPath();
    if (!wine) {
        const std::string why = program + " is a Windows program; install wine to run it";
        throw error == EACCES ? errors::permissionDenied(why) : errors::invalidProcedureCall(why);
    }
    std::string wineArgument0 = "wine";
    char* wineArgv[] = {wineArgument0.data(), argument0.data(), nullptr};
    const int wineError = ::posix_spawn(&pid, wine->c_str(), settings.actions(), settings.attributes(), wineArgv, environ);
    if (wineError != 0) throw startFailure(wineError, program + " (through " + *wine + ")");
    return {static_cast<double>(pid), child_ends::watch(pid), program, *wine};
}

}  // namespace platform
