/*
 * Turns a desktop's dpi or scale setting into a drawing scale, then sizes and places a window laid
 * out at 96 dpi with it. Both text settings go through one parser and end in scaleForDpi, so they
 * share its rounding and limits. No state is kept, so the functions can be called in any order.
 */
#include "platform/runtime/screen_fit.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace platform {

namespace {

constexpr double kBaseDpi = 96.0;
constexpr float kLargestScale = 4.0f;  // 3160 × 2332 pixels: past every screen sold today

// A positive finite number, spaces around it allowed; nothing otherwise.
std::optional<double> positiveNumber(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    double value = 0;
    // The fixed format stops at an exponent, so 1e2 leaves text over and is refused, as 96dpi is;
    // inf and nan do parse and fall to the finite check.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

}  // namespace

float scaleForDpi(double dpi) {
    // 120 dpi gives 5 quarters, so 1.25; 100 dpi gives 4.17, rounded to 4, so 1.
    const double quarters = std::round(dpi / kBaseDpi * 4.0);
    return std::clamp(static_cast<float>(quarters / 4.0), 1.0f, kLargestScale);
}

std::optional<float> scaleFromDpiSetting(std::string_view text) {
    const std::optional<double> dpi = positiveNumber(text);
    if (!dpi) return std::nullopt;
    return scaleForDpi(*dpi);
}

std::optional<float> scaleFromFactorSetting(std::string_view text) {
    const std::optional<double> factor = positiveNumber(text);
    if (!factor) return std::nullopt;
    return scaleForDpi(*factor * kBaseDpi);
}

PixelSize scaled(PixelSize size, float scale) {
    return {static_cast<int>(std::lround(static_cast<float>(size.width) * scale)),
            static_cast<int>(std::lround(static_cast<float>(size.height) * scale))};
}

PixelSize unscaledToHold(PixelSize size, float scale) {
    const auto unscaled = [scale](int pixels) {
        // 101 pixels at 1.25 come to 80.8, so 81; 80 would give back only 100.
        const int rounded = static_cast<int>(std::ceil(static_cast<float>(pixels) / scale));
        // The division may land a hair above a whole number.
        return static_cast<float>(rounded - 1) * scale >= static_cast<float>(pixels) ? rounded - 1 : rounded;
    };
    return {unscaled(size.width), unscaled(size.height)};
}

// Whatever cannot be reached off the screen, the captions, Minimise and EXIT at
// the window's right and bottom, stays in reach.
float fittingScale(float desktopScale, PixelSize window, PixelSize area) {
    if (area.width <= 0 || area.height <= 0) return desktopScale;
    const auto fits = [&](float scale) {
        const PixelSize size = scaled(window, scale);
        return size.width <= area.width && size.height <= area.height;
    };
    if (fits(desktopScale)) return desktopScale;
    float scale = std::floor(desktopScale * 4.0f) / 4.0f;
    // A desktop scale already on a quarter, such as 1.5, has just failed, so the search starts one
    // step lower; 1.3 starts at 1.25.
    if (scale == desktopScale) scale -= 0.25f;
    while (scale > kSmallestFittedScale && !fits(scale)) scale -= 0.25f;
    return std::max(scale, kSmallestFittedScale);
}

PixelPoint firstPlace(PixelPoint areaOrigin, PixelSize areaSize, PixelSize window) {
    // A window larger than the area gives a negative margin, held at 0 so that its top-left corner
    // stays at the area's.
    return {areaOrigin.x + std::max(0, (areaSize.width - window.width) / 2),
            areaOrigin.y + std::max(0, (areaSize.height - window.height) / 2)};
}

}  // namespace platform
