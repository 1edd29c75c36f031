// A stand-in for a game's program: records that it ran, how it was started
// (program path, working directory, arguments, descriptors it inherited, signal
// settings) in a file under $LAUNCHER_TEST_RECORDS named by its process id, then
// stays alive for $LAUNCHER_TEST_LINGER seconds if that is set.

#include <dirent.h>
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
    if (const char* linger = std::getenv("LAUNCHER_TEST_LINGER")) ::sleep(static_cast<unsigned>(std::atoi(linger)));
    return 0;
}
