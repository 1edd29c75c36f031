#include "platform/desktop/windows/gdi_text.h"

#include "platform/runtime/screen_fit.h"
#include "platform/system/windows/utf16.h"

namespace platform {

GdiText::GdiText() : measuringDc_(::CreateCompatibleDC(nullptr)) {}

GdiText::~GdiText() {
    for (const auto& [key, font] : fonts_) ::DeleteObject(font);
    ::DeleteDC(measuringDc_);
}

// A font is a whole number of pixels high, so text at a scale is not quite the
// scaled 96-dpi text; the overhang of a last italic letter, past its advance,
// counts too.
PixelSize GdiText::measure(const Font& font, std::string_view text, float scale) {
    Font drawn = font;
    drawn.sizePoints *= scale;
    const HGDIOBJ previous = ::SelectObject(measuringDc_, fontFor(drawn));
    const std::wstring wide = toUtf16(text);
    SIZE extent{};
    ::GetTextExtentPoint32W(measuringDc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
    ABC last{};
    if (!wide.empty() && ::GetCharABCWidthsW(measuringDc_, wide.back(), wide.back(), &last) != FALSE && last.abcC < 0)
        extent.cx -= last.abcC;
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(measuringDc_, &metrics);
    ::SelectObject(measuringDc_, previous);
    return unscaledToHold({extent.cx, metrics.tmHeight}, scale);
}

void GdiText::draw(HDC target, const LabelToDraw& drawn) {
    const Label& label = drawn.label;
    ::SetBkMode(target, TRANSPARENT);
    const HGDIOBJ previous = ::SelectObject(target, fontFor(drawn.font));
    ::SetTextColor(target, label.ForeColor());
    UINT format = DT_NOPREFIX;
    if (label.autoSize()) {
        format |= DT_SINGLELINE;
    } else {
        format |= DT_WORDBREAK;
        if (label.alignment() == Alignment::Centre) format |= DT_CENTER;
        if (label.alignment() == Alignment::Right) format |= DT_RIGHT;
    }
    RECT box{drawn.box.corner.x, drawn.box.corner.y, drawn.box.corner.x + drawn.box.size.width,
             drawn.box.corner.y + drawn.box.size.height};
    std::wstring caption = toUtf16(label.Caption());
    ::DrawTextW(target, caption.data(), static_cast<int>(caption.size()), &box, format);
    ::SelectObject(target, previous);
}

HFONT GdiText::fontFor(const Font& font) {
    const int pixels = pixelsForPoints(font.sizePoints);
    const FontKey key{font.face, pixels, font.weight, font.italic};
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const HFONT created = ::CreateFontW(-pixels, 0, 0, 0, font.weight, font.italic, FALSE, FALSE, ANSI_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, toUtf16(font.face).c_str());
    if (created == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, created);
    return created;
}

}  // namespace platform
