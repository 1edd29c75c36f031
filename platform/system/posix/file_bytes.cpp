#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

namespace platform {

std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path, std::size_t maxBytes) {
    const std::string file = nativePath(path);
    // Not blocking: a pipe put in the file's place makes the read fail instead of waiting for a writer.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == EACCES || errno == EPERM) throw errors::permissionDenied(file);
        throw errors::fileNotFound(file);
    }
    std::vector<unsigned char> bytes;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    // One byte past the bound tells a file that grew since it was measured.
    unsigned char chunk[65536];
    while (bytes.size() <= maxBytes) {
        const std::size_t room = std::min(sizeof chunk, maxBytes + 1 - bytes.size());
        const ssize_t got = ::read(fd, chunk, room);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            throw errors::pathFileAccessError(file);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

}  // namespace platform
