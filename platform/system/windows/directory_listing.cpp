#include <windows.h>

#include <cwchar>

#include "platform/runtime/directory_listing.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

constexpr DWORD kNeverListed = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

// A file system foreign to Windows (Wine's view of a Linux one, a network
// share) can report a name that holds a separator; joined to the directory, it
// would name a file elsewhere.
bool holdsSeparator(const wchar_t* name) { return std::wcspbrk(name, L"\\/") != nullptr; }

std::wstring everythingIn(const std::string& runtimeDirectory) {
    if (runtimeDirectory.empty()) return L".\\*";
    std::wstring query = toUtf16(nativePath(runtimeDirectory));
    if (query.back() != L'\\' && query.back() != L'/') query += L'\\';
    return query + L'*';
}

// Every entry is asked for and matched by the file list: the system's own
// wildcards also match the short 8.3 names, so "game.exe1" would pass as
// "*.exe". INVALID_HANDLE_VALUE for an empty drive root.
HANDLE findEverything(const std::string& runtimeDirectory, WIN32_FIND_DATAW& entry) {
    const HANDLE find = ::FindFirstFileExW(everythingIn(runtimeDirectory).c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find == INVALID_HANDLE_VALUE) {
        switch (::GetLastError()) {
            case ERROR_FILE_NOT_FOUND: break;
            case ERROR_ACCESS_DENIED: throw errors::pathFileAccessError(runtimeDirectory);
            default: throw errors::pathNotFound(runtimeDirectory);
        }
    }
    return find;
}

}  // namespace

std::vector<std::string> listFiles(const std::string& runtimeDirectory) {
    WIN32_FIND_DATAW entry{};
    const HANDLE find = findEverything(runtimeDirectory, entry);
    std::vector<std::string> names;
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if ((entry.dwFileAttributes & kNeverListed) != 0 || holdsSeparator(entry.cFileName)) continue;
        names.push_back(fromUtf16(entry.cFileName));
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
    return names;
}

void checkDirectory(const std::string& runtimeDirectory) {
    WIN32_FIND_DATAW entry{};
    if (const HANDLE find = findEverything(runtimeDirectory, entry); find != INVALID_HANDLE_VALUE) ::FindClose(find);
}

}  // namespace platform
