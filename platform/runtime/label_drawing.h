#pragma once
// Which labels a frame draws, where and in what font, the same on every
// backend: each visible label that the window shows, bottom to top, in its box
// at the desktop's scale and in its font at that scale. A backend only renders
// each caption in its box.

#include <optional>

#include "platform/runtime/form.h"
#include "platform/runtime/label.h"
#include "platform/runtime/look.h"

namespace platform {

// A box in window pixels.
struct PixelBox {
    PixelPoint corner;
    PixelSize size;
    bool operator==(const PixelBox&) const = default;
};

// A label's box in window pixels, at the desktop's scale.
PixelBox boxOf(const Label& label, float scale);

struct LabelToDraw {
    const Label& label;
    PixelBox box;
    // Text on a scaled desktop is rendered at the larger size, not enlarged.
    Font font;
};

// How a label is drawn in a window of `window` pixels; nothing when it is
// hidden, or lies wholly outside the window (as the labels past its edge do
// that a long list of programs makes: they are neither measured nor rendered).
std::optional<LabelToDraw> labelToDraw(const Label& label, PixelSize window, float scale);

// Calls `draw(const LabelToDraw&)` for every label of `form` a frame draws,
// bottom to top.
template <typename Draw>
void forEachLabelToDraw(const Form& form, PixelSize window, float scale, Draw&& draw) {
    for (const Label* label : form.labels()) {
        if (const std::optional<LabelToDraw> drawn = labelToDraw(*label, window, scale)) draw(*drawn);
    }
}

}  // namespace platform
