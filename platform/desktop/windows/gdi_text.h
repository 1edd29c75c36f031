#pragma once
// Labels' text in GDI: fonts made once per face, size, weight and slant,
// captions measured and drawn in their boxes.

#include <windows.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "platform/runtime/label_drawing.h"
#include "platform/runtime/look.h"

namespace platform {

class GdiText {
public:
    GdiText();
    ~GdiText();
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;

    // One line of text as drawn at `scale`, in the font enlarged that much:
    // its width and the font's height there, given at 96 dots per inch and
    // rounded up, so that its box at that scale holds all of it.
    PixelSize measure(const Font& font, std::string_view text, float scale);
    // Every label's caption, transparent, clipped to its box: one line when
    // auto-sized, else wrapped at spaces and aligned.
    void draw(HDC target, const LabelToDraw& drawn);

private:
    HFONT fontFor(const Font& font);

    HDC measuringDc_ = nullptr;
    // Face, pixel size, weight, italic.
    using FontKey = std::tuple<std::string, int, int, bool>;
    std::map<FontKey, HFONT> fonts_;
};

}  // namespace platform
