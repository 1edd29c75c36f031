// The entry point keeps DLL loads to the system folder and hands the window
// to the runtime.

#include <windows.h>

#include <optional>
#include <string>

#include "platform/runtime/directory_read_ahead.h"
#include "platform/runtime/system_statements.h"
#include "platform/desktop/windows/win32_backend.h"
#include "platform/system/windows/system_library.h"
#include "window/form1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before the window: making it loads the system's DLLs for drawing, and
    // they load theirs by bare name, which would find the game's folder first.
    platform::searchLibrariesInSystemFolderOnly();
    // Start-up's first look is at the home directory: it is read while the
    // backend makes the window.
    std::optional<platform::DirectoryReadAhead> home;
    try {
        home.emplace(platform::rtcCurrentDir());
    } catch (const platform::RuntimeError&) {
        // Start-up reports it.
    }
    platform::Win32Backend backend{std::string(window::kProgramName), window::backgroundPicture()};
    Form1 form(backend, window::kForm1, home ? *home : platform::DirectoryListing::system());
    form.run();
    return 0;
}
