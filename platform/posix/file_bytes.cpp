/*
 * Reads a whole file into memory, finding it through nativePath and turning failures into runtime
 * errors.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

namespace platform {

std::vector<unsigned char> readFileBytes(const std::string& path) {
    const std::string file = nativePath(path);
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) throw errors::permissionDenied(file);
        throw errors::fileNotFound(file);
    }
    std::vector<unsigned char> bytes;
    struct stat st{};
    // The size is only a hint that spares regrowth: the loop below reads to the end of the file,
    // so one that has grown since, or reports no size, is still read on.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<std::size_t>(st.st_size));
    unsigned char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            // On Linux a directory opens for reading and fails only here, at its first read.
            throw errors::pathFileAccessError(file);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace platform
