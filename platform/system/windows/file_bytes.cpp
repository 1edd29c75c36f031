#include <windows.h>

#include <algorithm>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/system/windows/utf16.h"

namespace platform {

std::optional<std::vector<unsigned char>> readFileBytes(const std::string& path, std::size_t maxBytes) {
    const HANDLE file = ::CreateFileW(toUtf16(nativePath(path)).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) throw errors::permissionDenied(path);
        throw errors::fileNotFound(path);
    }
    std::vector<unsigned char> bytes;
    LARGE_INTEGER size{};
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > maxBytes) {
            ::CloseHandle(file);
            return std::nullopt;
        }
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    }
    // One byte past the bound tells a file that grew since it was measured.
    unsigned char chunk[65536];
    while (bytes.size() <= maxBytes) {
        const auto room = static_cast<DWORD>(std::min(sizeof chunk, maxBytes + 1 - bytes.size()));
        DWORD got = 0;
        if (!::ReadFile(file, chunk, room, &got, nullptr)) {
            ::CloseHandle(file);
            throw errors::pathFileAccessError(path);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::CloseHandle(file);
    if (bytes.size() > maxBytes) return std::nullopt;
    return bytes;
}

}  // namespace platform
