#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"

namespace platform {

std::string rtcCurrentDir() {
    std::string buffer(256, '\0');
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) throw errors::pathNotFound("the current directory");
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

}  // namespace platform
