#include "platform/system/windows/system_library.h"

#include <string>

namespace platform {

HMODULE loadSystemLibrary(const wchar_t* name) {
    if (const HMODULE module = ::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    // Systems older than the flag refuse it: they take a full path.
    wchar_t directory[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(directory, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    return ::LoadLibraryW((std::wstring(directory, length) + L"\\" + name).c_str());
}

}  // namespace platform
