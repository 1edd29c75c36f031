#include "platform/system/windows/system_library.h"

#include <string>

namespace platform {

void searchLibrariesInSystemFolderOnly() {
    // Looked up, not imported: Windows 7 has it only with an update, and a
    // program importing a function the system lacks does not start.
    using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
    const auto setDefaultDirectories = systemFunction<SetDefaultDllDirectoriesCall>(
        ::GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (setDefaultDirectories != nullptr && setDefaultDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
    // Without it the program's folder stays in the search; the current
    // directory at least goes.
    ::SetDllDirectoryW(L"");
}

HMODULE loadSystemLibrary(const wchar_t* name) {
    if (const HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Systems older than the flag refuse it: they take a full path.
    wchar_t directory[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return ::LoadLibraryW((std::wstring(directory, length) + L"\\" + name).c_str());
}

}  // namespace platform
