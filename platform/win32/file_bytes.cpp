/*
 * Reads a whole file into memory in chunks of 64 KiB, and reports a failed open or read as a
 * runtime error that carries the path as the caller gave it.
 */
#include <windows.h>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/win32/utf16.h"

namespace platform {

std::vector<unsigned char> readFileBytes(const std::string& path) {
    const HANDLE file = ::CreateFileW(toUtf16(nativePath(path)).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // A folder ends up here too: opened without backup semantics, it is refused with access
        // denied.
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION) throw errors::permissionDenied(path);
        throw errors::fileNotFound(path);
    }
    std::vector<unsigned char> bytes;
    LARGE_INTEGER size{};
    // The size only saves reallocations. The loop reads until a read succeeds with no bytes, so a
    // file that changes length meanwhile is still read to its end.
    if (::GetFileSizeEx(file, &size) && size.QuadPart > 0) bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    unsigned char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!::ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            ::CloseHandle(file);
            throw errors::pathFileAccessError(path);
        }
        if (got == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::CloseHandle(file);
    return bytes;
}

}  // namespace platform
