// The entry point only hands the window to the runtime.

#include <string>

#include "platform/sdl/desktop_backend.h"
#include "window/form1.h"

int main() {
    // The backend decodes the built-in picture while it connects to the display.
    platform::DesktopBackend backend(std::string(window::kProgramName), window::backgroundPicture());
    Form1 form(backend);
    form.run();
    return 0;
}
