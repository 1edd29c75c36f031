#include <windows.h>

#include <optional>

#include "platform/runtime/native_path.h"
#include "platform/runtime/system_statements.h"
#include "platform/win32/utf16.h"

namespace platform {

namespace {

struct FileIdentity {
    DWORD volume, indexHigh, indexLow;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::string& path) {
    const HANDLE file = ::CreateFileW(toUtf16(nativePath(path)).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(file, &information) != 0;
    ::CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow};
}

}  // namespace

// Where the file system ignores letter case, two spellings are one file; under
// Wine, on a file system that does not, they may be two.
bool namesAnotherFile(const std::string& path, const std::string& file) {
    const std::optional<FileIdentity> a = identityOf(path), b = identityOf(file);
    return a && b && !(*a == *b);
}

}  // namespace platform
