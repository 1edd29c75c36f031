// The entry point only hands the window to the runtime.

#include <windows.h>

#include <string>

#include "platform/desktop/windows/win32_backend.h"
#include "window/form1.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    platform::Win32Backend backend{std::string(window::kProgramName), window::backgroundPicture()};
    Form1 form(backend);
    form.run();
    return 0;
}
