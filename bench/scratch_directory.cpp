/*
 * Makes uniquely named directories and fills them with empty files; a failed creation throws, a
 * failed removal is ignored.
 */
#include "scratch_directory.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace bench {

ScratchDirectory::ScratchDirectory(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so pattern then holds the real path.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory in " + pattern);
    path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
}

void makeNumberedFiles(const std::filesystem::path& directory, long count, const std::string& prefix,
                       const std::string& suffix, bool executable) {
    const mode_t mode = executable ? 0755 : 0644;
    for (long i = 1; i <= count; ++i) {
        char number[24];
        // Padding keeps byte order numeric up to 99999: 2 becomes 00002, before 00010.
        std::snprintf(number, sizeof number, "%05ld", i);
        const std::string file = (directory / (prefix + number + suffix)).string();
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
        if (fd < 0) throw std::runtime_error("cannot make " + file);
        ::close(fd);
    }
}

}  // namespace bench
