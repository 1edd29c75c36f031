// The entry point keeps DLL loads to the system folder and hands the window
// to the runtime.

#include <windows.h>

#include <string>

#include "platform/desktop/windows/win32_backend.h"
#include "platform/system/windows/system_library.h"
#include "window/form1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // Before the window: making it loads the system's DLLs for drawing, and
    // they load theirs by bare name, which would find the game's folder first.
    platform::searchLibrariesInSystemFolderOnly();
    platform::Win32Backend backend{std::string(window::kProgramName), window::backgroundPicture()};
    Form1 form(backend);
    form.run();
    return 0;
}
