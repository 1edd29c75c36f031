#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

namespace platform {

void rtcKillFiles(const std::string& path) {
    std::string file = spelledPath(path);
    struct stat st{};
    if (::lstat(file.c_str(), &st) != 0) {
        file = nativePath(path);
        if (::lstat(file.c_str(), &st) != 0) throw errors::fileNotFound(file);
    }
    if (S_ISDIR(st.st_mode)) throw errors::fileNotFound(file);
    // A file without any write permission is read-only, as on the home platform,
    // and is kept even when the launcher runs with the rights to remove it. A
    // link's own permissions say nothing: its target's do.
    struct stat target{};
    const bool readOnly = S_ISLNK(st.st_mode) && ::stat(file.c_str(), &target) == 0 ? (target.st_mode & 0222) == 0
                                                                                    : (st.st_mode & 0222) == 0;
    if (readOnly) throw errors::pathFileAccessError(file + " is read-only");
    if (::unlink(file.c_str()) != 0) {
        if (errno == ENOENT) throw errors::fileNotFound(file);
        throw errors::pathFileAccessError(file);
    }
}

}  // namespace platform
