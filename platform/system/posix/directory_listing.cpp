#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/runtime/directory_listing.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

namespace {

bool isListable(int directoryFd, const dirent& entry) {
    const std::string_view name = entry.d_name;
    if (name.empty() || name.front() == '.' || name.find('\\') != std::string_view::npos) return false;
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    struct stat st{};
    return ::fstatat(directoryFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

// The directory opened, as spelled or else as found ignoring letter case.
DIR* openDirectory(const std::string& runtimeDirectory) {
    std::string directory = runtimeDirectory.empty() ? "." : spelledPath(runtimeDirectory);
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr && !runtimeDirectory.empty()) {
        directory = nativePath(runtimeDirectory);
        dir = ::opendir(directory.c_str());
    }
    if (dir == nullptr) {
        const int error = errno;
        if (error == EACCES || error == EPERM) throw errors::pathFileAccessError(directory);
        throw errors::pathNotFound(directory);
    }
    return dir;
}

}  // namespace

std::vector<std::string> listFiles(const std::string& runtimeDirectory) {
    DIR* dir = openDirectory(runtimeDirectory);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (isListable(::dirfd(dir), *entry)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

void checkDirectory(const std::string& runtimeDirectory) { ::closedir(openDirectory(runtimeDirectory)); }

}  // namespace platform
