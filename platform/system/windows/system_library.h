#pragma once
// DLLs loaded at run time come from the system's own folder only: a plain
// LoadLibrary searches the program's folder first, and the program's folder
// is the game's directory, which anybody may have put a DLL of that name into.

#include <windows.h>

namespace platform {

// Sets the process's own search for DLLs to the system folder alone, before
// anything loads one: the system's DLLs load theirs by bare name, with the
// process's default search, whose first place is the program's folder.
void searchLibrariesInSystemFolderOnly();

// The system's copy of the DLL `name` (a bare file name), or null.
HMODULE loadSystemLibrary(const wchar_t* name);

// A function of a loaded DLL, as the type it has; null when either is missing.
template <typename Function>
Function systemFunction(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

}  // namespace platform
