#include "platform/runtime/label_drawing.h"

namespace platform {

PixelBox boxOf(const Label& label, float scale) {
    return {{toPixels(label.Left(), scale), toPixels(label.Top(), scale)},
            {toPixels(label.Width(), scale), toPixels(label.Height(), scale)}};
}

std::optional<LabelToDraw> labelToDraw(const Label& label, PixelSize window, float scale) {
    if (!label.Visible()) return std::nullopt;
    // Most labels of a long list stand past the right edge: each is passed
    // over on its unrounded corner (which toPixels rounds no lower), without
    // rounding it.
    if (label.Left() * scale / kTwipsPerPixel >= static_cast<float>(window.width)) return std::nullopt;
    // The corner first: an auto-sized label is measured only when its size is
    // asked for, and one past the window's right or bottom edge never is.
    const PixelPoint corner{toPixels(label.Left(), scale), toPixels(label.Top(), scale)};
    if (corner.x >= window.width || corner.y >= window.height) return std::nullopt;
    const PixelBox box{corner, {toPixels(label.Width(), scale), toPixels(label.Height(), scale)}};
    // An empty box shows nothing; nor does one wholly left of or above the window.
    if (box.size.width <= 0 || box.size.height <= 0 || window.width <= 0 || window.height <= 0 ||
        corner.x + box.size.width <= 0 || corner.y + box.size.height <= 0)
        return std::nullopt;
    Font font = label.font();
    font.sizePoints *= scale;
    return LabelToDraw{label, box, font};
}

}  // namespace platform
