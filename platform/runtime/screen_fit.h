#pragma once
// How a window laid out for a 96-dpi screen fits the screen it is shown on:
// the scale it is drawn at, and its first place.

#include <optional>
#include <string_view>

#include "platform/runtime/look.h"

namespace platform {

// The scale for a screen of `dpi` dots per inch: dpi / 96 to the nearest
// quarter, from 1 to 4. The common settings (120, 144, 168, 192 dpi) are
// quarters already; a setting a little off 96, as a monitor's measured size
// gives, leaves the window pixel for pixel as it is.
float scaleForDpi(double dpi);

// The scale a desktop setting asks for, from its text: a number of dots per
// inch (the X resource Xft.dpi), or a factor (GDK_SCALE). Nothing when the
// text is no positive number.
std::optional<float> scaleFromDpiSetting(std::string_view text);
std::optional<float> scaleFromFactorSetting(std::string_view text);

// A size of 96-dpi pixels at `scale`, to the nearest pixel.
PixelSize scaled(PixelSize size, float scale);

// A size measured at `scale`, at 96 dots per inch: divided by the scale and
// rounded up, so that the size it gives back at that scale holds it whole.
PixelSize unscaledToHold(PixelSize size, float scale);

// The scale a window of `window` 96-dpi pixels is drawn at in a work area of
// `area` pixels: the desktop's own when the window fits at it, else the
// largest quarter below it at which it fits, down to kSmallestFittedScale
// (where it may still not fit). An area of no size, as a system that cannot
// tell gives, leaves the desktop's scale.
inline constexpr float kSmallestFittedScale = 0.5f;
float fittingScale(float desktopScale, PixelSize window, PixelSize area);

// The top-left corner of a window first shown centred in the screen area at
// `areaOrigin`, but never out of that area, however small it is.
PixelPoint firstPlace(PixelPoint areaOrigin, PixelSize areaSize, PixelSize window);

}  // namespace platform
