#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

extern char** environ;

namespace platform {

namespace {

// Started programs are never waited for; asking the system not to keep their exit
// status means none of them lingers as a zombie, however long the launcher runs.
void neverKeepChildStatus() {
    struct sigaction action{};
    action.sa_handler = SIG_IGN;
    action.sa_flags = SA_NOCLDWAIT;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGCHLD, &action, nullptr);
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

double rtcShell(const std::string& path, Integer windowStyle) {
    if (windowStyle < vbHide || windowStyle > 6) throw errors::invalidProcedureCall("window style " + std::to_string(windowStyle));
    const std::string program = nativePath(path);
    struct stat st{};
    if (::stat(program.c_str(), &st) != 0) throw startFailure(errno, program);
    if (!S_ISREG(st.st_mode)) throw errors::invalidProcedureCall(program + " is not a program that can be run");

    neverKeepChildStatus();
    const SpawnSettings settings;
    // The exact file, with no shell and no arguments: its name is never parsed.
    std::string argument0 = program;
    char* argv[] = {argument0.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawn(&pid, program.c_str(), settings.actions(), settings.attributes(), argv, environ);
    if (error == 0) return static_cast<double>(pid);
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
    return static_cast<double>(pid);
}

}  // namespace platform
