#include "platform/desktop/linux/display/desktop_scale.h"

#include <cstdlib>

#include <X11/Xlib.h>

#include "platform/runtime/screen_fit.h"

namespace platform {

DesktopScaleSource openDesktopScaleSource() {
    DesktopScaleSource source;
    if (const char* factor = std::getenv("GDK_SCALE")) source.factor = scaleFromFactorSetting(factor);
    if (!source.factor) source.display = XOpenDisplay(nullptr);
    return source;
}

float readDesktopScale(DesktopScaleSource& source) {
    if (source.factor) return *source.factor;
    if (source.display == nullptr) return 1.0f;
    // Xft itself reads its resources this way, the screen's resource database
    // and then the user's resource files.
    const char* dpi = XGetDefault(source.display, "Xft", "dpi");
    const std::optional<float> scale = dpi != nullptr ? scaleFromDpiSetting(dpi) : std::nullopt;
    XCloseDisplay(source.display);
    source.display = nullptr;
    return scale.value_or(1.0f);
}

}  // namespace platform
