// The entry point only hands the window to the runtime.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/directory_read_ahead.h"
#include "platform/runtime/system_statements.h"
#include "platform/desktop/linux/desktop_backend.h"
#include "window/form1.h"

int main() {
    try {
        // Start-up's first look is at the home directory: it is read while the
        // backend connects to the display.
        std::optional<platform::DirectoryReadAhead> home;
        try {
            home.emplace(platform::rtcCurrentDir());
        } catch (const platform::RuntimeError&) {
            // Start-up reports it.
        }
        // The backend decodes the built-in picture while it connects to the
        // display, and only as far as the window shows it from its top-left
        // corner, and meanwhile readies the labels' faces.
        const platform::PixelSize shown{platform::toPixels(window::kForm1.width),
                                        platform::toPixels(window::kForm1.height)};
        const std::vector<platform::LabelSettings> labels = Form1::definedLabels();
        platform::DesktopBackend backend(std::string(window::kProgramName), window::backgroundPicture(), shown, labels);
        Form1 form(backend, window::kForm1, home ? *home : platform::DirectoryListing::system());
        form.run();
    } catch (const platform::DesktopBackend::NoDisplay&) {
        return EXIT_FAILURE;
    }
    return 0;
}
