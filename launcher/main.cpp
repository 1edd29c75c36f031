// The entry point only hands the window to the runtime.

#include <string>

#include "platform/sdl/desktop_backend.h"
#include "window/form1.h"

int main() {
    // The backend decodes the built-in picture while it connects to the
    // display, and only as far as the window shows it from its top-left corner.
    const platform::PixelSize shown{platform::toPixels(window::kForm1.width), platform::toPixels(window::kForm1.height)};
    platform::DesktopBackend backend(std::string(window::kProgramName), window::backgroundPicture(), shown);
    Form1 form(backend);
    form.run();
    return 0;
}
