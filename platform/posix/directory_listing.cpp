/*
 * Lists the names of a directory's regular files that match a pattern, in sorted order. The
 * directory is opened as spelled first, and through nativePath only if that fails; an entry must
 * then pass both the pattern and isListable before its name is copied out.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/runtime/directory_listing.h"
#include "platform/runtime/names.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

namespace {

bool isListable(int directoryFd, const dirent& entry) {
    const std::string_view name = entry.d_name;
    // Runtime paths take a backslash as a separator, so a name holding one could not be reached
    // through such a path.
    if (name.empty() || name.front() == '.' || name.find('\\') != std::string_view::npos) return false;
    if (entry.d_type == DT_REG) return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
    // fstatat follows the link here: one to a regular file is listed, a dangling one or one to a
    // directory is not.
    struct stat st{};
    return ::fstatat(directoryFd, entry.d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> listMatchingFiles(const std::string& runtimeDirectory, const std::string& pattern) {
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
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        if (matchesPattern(entry->d_name, pattern) && isListable(::dirfd(dir), *entry)) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return nameLess(a, b); });
    return names;
}

}  // namespace platform
