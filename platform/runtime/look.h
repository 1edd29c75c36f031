#pragma once
// What controls look like, in the runtime's own terms; the backends turn these
// into faces, pixels and colours of their windowing system.

#include <cmath>
#include <cstdint>
#include <string>

namespace platform {

// 24-bit colour written &H00BBGGRR: red in the low byte, blue in the high one.
using Colour = std::uint32_t;
constexpr unsigned red(Colour c) { return c & 0xFF; }
constexpr unsigned green(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned blue(Colour c) { return (c >> 16) & 0xFF; }

struct Font {
    std::string face = "MS Sans Serif";
    float sizePoints = 8.25f;
    int weight = 400;  // 400 normal, 700 bold
    bool italic = false;
};

// A font's pixel size at 96 dots per inch, at which text is measured. A
// backend draws it at the desktop's scale times that: the size of the font
// with its points multiplied by the scale (label_drawing.h).
constexpr int pixelsForPoints(float points) { return static_cast<int>(points * 96.0f / 72.0f + 0.5f); }

enum class Alignment { Left, Right, Centre };

constexpr float kTwipsPerPixel = 15.0f;  // pixels at 96 dots per inch

// Twips, the unit of every position and size the logic sees, to the nearest
// pixel, and back; on a screen at `scale` times 96 dots per inch (at scale 2 a
// pixel is 7.5 twips).
inline int toPixels(float twips, float scale = 1.0f) {
    return static_cast<int>(std::lround(twips * scale / kTwipsPerPixel));
}
constexpr float toTwips(int pixels, float scale = 1.0f) { return static_cast<float>(pixels) * kTwipsPerPixel / scale; }

struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

}  // namespace platform
