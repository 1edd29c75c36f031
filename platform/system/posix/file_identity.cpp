#include <sys/stat.h>

#include "platform/runtime/native_path.h"
#include "platform/runtime/system_statements.h"

namespace platform {

bool namesAnotherFile(const std::string& path, const std::string& file) {
    struct stat a{}, b{};
    if (::stat(spelledPath(path).c_str(), &a) != 0 || ::stat(spelledPath(file).c_str(), &b) != 0) return false;
    return a.st_dev != b.st_dev || a.st_ino != b.st_ino;
}

}  // namespace platform
