// A stand-in for a game's program: records that it ran, how it was started
// (program path, working directory, arguments, descriptors it inherited, signal
// settings) in a file under $LAUNCHER_TEST_RECORDS named by its process id, then
// stays alive for $LAUNCHER_TEST_LINGER seconds if that is set. A side file
// beside the program, "<its file>.behaviour", can make it end otherwise: lines
// "delay_ms=N" (wait that long first), then "signal=N" (end by that signal) or
// "status=N" (end with that exit status).

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string inheritedDescriptors() {
    std::string list;
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) return "?";
    while (const dirent* entry = ::readdir(dir)) {
        const int fd = std::atoi(entry->d_name);
        if (entry->d_name[0] == '.' || fd <= 2 || fd == ::dirfd(dir)) continue;
        list += std::to_string(fd) + " ";
    }
    ::closedir(dir);
    return list;
}

std::string statusLine(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(key + ":", 0) == 0) return line.substr(key.size() + 1);
    }
    return "?";
}

std::string ownFile() {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : std::string();
}

// How the side file says to end; nothing when there is none.
struct Behaviour {
    int delayMs = 0;
    int signal = 0;
    int status = 0;
};

Behaviour behaviour() {
    Behaviour b;
    std::ifstream in(ownFile() + ".behaviour");
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const int value = std::atoi(line.c_str() + eq + 1);
        if (key == "delay_ms") b.delayMs = value;
        if (key == "signal") b.signal = value;
        if (key == "status") b.status = value;
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    const char* records = std::getenv("LAUNCHER_TEST_RECORDS");
    if (records == nullptr) return 2;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return 3;
    std::ostringstream text;
    text << "program=" << argv[0] << "\ncwd=" << cwd << "\nargc=" << argc << "\nfds=" << inheritedDescriptors()
         << "\nsigign=" << statusLine("SigIgn") << "\nsigblk=" << statusLine("SigBlk")
         << "\nsession_leader=" << (::getsid(0) == ::getpid() ? 1 : 0) << "\n";
    const std::string file = std::string(records) + "/" + std::to_string(::getpid());
    {
        std::ofstream out(file + ".tmp");
        out << text.str();
    }
    std::rename((file + ".tmp").c_str(), file.c_str());
    const Behaviour how = behaviour();
    if (how.delayMs > 0) ::usleep(static_cast<useconds_t>(how.delayMs) * 1000);
    if (how.signal != 0) ::kill(::getpid(), how.signal);
    if (how.status != 0) return how.status;
    if (const char* linger = std::getenv("LAUNCHER_TEST_LINGER")) ::sleep(static_cast<unsigned>(std::atoi(linger)));
    return 0;
}
