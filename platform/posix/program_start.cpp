#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

extern char** environ;

namespace platform {

namespace {

// Every child is collected as it ends, so that none lingers as a zombie,
// however long the launcher runs; the status of one still watched is kept for
// it. A slot holds a watched child's pid in its upper half and, once the child
// has ended, the ended mark and its wait status in the lower; one atomic word,
// so the signal handler (which may run on any thread) never tears it.
constexpr std::size_t kWatchSlots = 64;
constexpr std::uint64_t kEndedMark = 0x80000000u;
std::atomic<std::uint64_t> watchSlots[kWatchSlots];
static_assert(std::atomic<std::uint64_t>::is_always_lock_free, "the signal handler needs a lock-free word");

std::uint64_t watchedPid(pid_t pid) { return static_cast<std::uint64_t>(pid) << 32; }

void collectEndedChildren(int) {
    const int savedErrno = errno;
    int status = 0;
    pid_t pid = 0;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0) {
        const std::uint64_t ended = watchedPid(pid) | kEndedMark | (static_cast<std::uint64_t>(status) & 0xFFFFu);
        for (std::atomic<std::uint64_t>& slot : watchSlots) {
            std::uint64_t expected = watchedPid(pid);
            if (slot.compare_exchange_strong(expected, ended)) break;
        }
    }
    errno = savedErrno;
}

void collectChildrenAsTheyEnd() {
    static const bool installed = [] {
        struct sigaction action{};
        action.sa_handler = collectEndedChildren;
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGCHLD, &action, nullptr);
        return true;
    }();
    (void)installed;
}

// SIGCHLD held back while a child is started and given its slot: one that
// ends at once is then collected only once it can be told apart.
class ChildEndsHeld {
public:
    ChildEndsHeld() {
        sigset_t child;
        sigemptyset(&child);
        sigaddset(&child, SIGCHLD);
        ::pthread_sigmask(SIG_BLOCK, &child, &previous_);
    }
    ~ChildEndsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    ChildEndsHeld(const ChildEndsHeld&) = delete;
    ChildEndsHeld& operator=(const ChildEndsHeld&) = delete;

private:
    sigset_t previous_;
};

// The slot's number from 1, or 0 when every slot is taken (the program is then
// not watched, only collected).
std::uintptr_t watch(pid_t pid) {
    for (std::size_t i = 0; i < kWatchSlots; ++i) {
        std::uint64_t expected = 0;
        if (watchSlots[i].compare_exchange_strong(expected, watchedPid(pid))) return i + 1;
    }
    return 0;
}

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
    if (handle_ != 0) watchSlots[handle_ - 1].store(0);
    handle_ = 0;
}

std::uintptr_t StartedProgram::waitHandle() const { return 0; }

bool StartedProgram::ended() {
    if (ended_ || handle_ == 0) return ended_;
    const std::uint64_t slot = watchSlots[handle_ - 1].load();
    if ((slot & kEndedMark) == 0) return false;
    ended_ = true;
    release();
    const int status = static_cast<int>(slot & 0xFFFFu);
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

    collectChildrenAsTheyEnd();
    const ChildEndsHeld held;
    const SpawnSettings settings;
    // The exact file, with no shell and no arguments: its name is never parsed.
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(), argv, environ);
    if (error == 0) return {static_cast<double>(pid), watch(pid), program};
    // A Windows program this system cannot run itself goes to wine, when there is one.
    if ((error != ENOEXEC && error != EACCES) || !isWindowsProgram(program)) throw startFailure(error, program);
    const std::optional<std::string> wine = wineOnPath();
    if (!wine) {
        const std::string why = program + " is a Windows program; install wine to run it";
        throw error == EACCES ? errors::permissionDenied(why) : errors::invalidProcedureCall(why);
    }
    std::string wineArgument0 = "wine";
    char* wineArgv[] = {wineArgument0.data(), argument0.data(), nullptr};
    const int wineError = ::posix_spawn(&pid, wine->c_str(), settings.actions(), settings.attributes(), wineArgv, environ);
    if (wineError != 0) throw startFailure(wineError, program + " (through " + *wine + ")");
    return {static_cast<double>(pid), watch(pid), program, *wine};
}

}  // namespace platform
