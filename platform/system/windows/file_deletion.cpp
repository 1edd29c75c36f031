#include <windows.h>

#include <optional>
#include <string>

#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/runtime/system_statements.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) ::CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The path the system opened a handle at, links followed as it followed them.
std::optional<std::wstring> finalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
        if (length == 0) return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length);
    }
}

bool sameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

// Whether the handle opened the entry itself, the name in its own folder, and
// not a file some link leads to.
bool opensTheEntryItself(HANDLE entry, const std::wstring& file) {
    const std::size_t separator = file.find_last_of(L'\\');
    if (separator == std::wstring::npos) return false;
    const Handle folder(::CreateFileW(file.substr(0, separator).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.valid()) return false;
    const std::optional<std::wstring> entryPath = finalPath(entry), folderPath = finalPath(folder.get());
    return entryPath && folderPath && sameIgnoringCase(*entryPath, *folderPath + file.substr(separator));
}

[[noreturn]] void failedDeletion(const std::string& path, DWORD error) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) throw errors::fileNotFound(path);
    // Access denied, or the file is open in a program that forbids it.
    throw errors::pathFileAccessError(path);
}

}  // namespace

// The file is opened once, and that very handle deleted: a link (a reparse
// point) is opened as itself and goes alone. A file that the system opens
// elsewhere than at its own name, as Wine opens a symbolic link of the Unix
// file system at its target, is a link that cannot go alone: it is kept with
// what it leads to, and reported as kept (FileKept).
void rtcKillFiles(const std::string& path) {
    const std::wstring file = toUtf16(nativePath(path));
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        throw errors::fileNotFound(path);
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) throw errors::pathFileAccessError(path + " is read-only");
    const Handle entry(::CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!entry.valid()) failedDeletion(path, ::GetLastError());
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(entry.get(), &information)) failedDeletion(path, ::GetLastError());
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) throw errors::fileNotFound(path);
    const bool link = (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (!link && !opensTheEntryItself(entry.get(), file)) {
        std::optional<std::wstring> target = finalPath(entry.get());
        if (target && target->starts_with(L"\\\\?\\")) target->erase(0, 4);
        throw FileKept(errors::pathFileAccessError(path + " is a link to " +
                                                   (target ? fromUtf16(*target) : "another file") +
                                                   ", which the cleanup never deletes; the link was kept too"));
    }
    FILE_DISPOSITION_INFO disposition{TRUE};
    if (!::SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition))
        failedDeletion(path, ::GetLastError());
}

}  // namespace platform
