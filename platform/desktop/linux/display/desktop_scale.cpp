#include "platform/desktop/linux/display/desktop_scale.h"

#include <cstdlib>
#include <optional>

#include <X11/Xlib.h>

#include "platform/runtime/screen_fit.h"

namespace platform {

float readDesktopScale() {
    if (const char* factor = std::getenv("GDK_SCALE")) {
        if (const std::optional<float> scale = scaleFromFactorSetting(factor)) return *scale;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1.0f;
    // Xft itself reads its resources this way, the screen's resource database
    // and then the user's resource files.
    const char* dpi = XGetDefault(display, "Xft", "dpi");
    const std::optional<float> scale = dpi != nullptr ? scaleFromDpiSetting(dpi) : std::nullopt;
    XCloseDisplay(display);
    return scale.value_or(1.0f);
}

}  // namespace platform
