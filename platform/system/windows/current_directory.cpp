#include <windows.h>

#include <string>

#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/system/windows/utf16.h"

namespace platform {

std::string rtcCurrentDir() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0) throw errors::pathNotFound("the current directory");
        // Too small, the length is the size needed, terminator included.
        if (length < buffer.size()) {
            buffer.resize(length);
            return fromUtf16(buffer);
        }
        buffer.resize(length);
    }
}

}  // namespace platform
