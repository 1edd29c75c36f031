/*
 * Sizes a text report with one button beneath it, then finds where its box goes on the screen.
 * Layout wraps and measures the text at a given width and font, and is repeated with more width
 * and then smaller type until the height fits. Placement is a separate step that takes the
 * finished box size. Both allow for the window frame, which the box size leaves out.
 */
#include "platform/runtime/report_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/screen_fit.h"
#include "platform/runtime/text_wrap.h"

namespace platform {

namespace {

int scaledLength(int length, float scale) { return static_cast<int>(std::lround(static_cast<float>(length) * scale)); }

ReportLayout layoutAt(std::string_view text, const Font& font, float scale, int textWidth, const LineMeasure& measure) {
    ReportLayout layout;
    layout.font = font;
    layout.font.sizePoints = font.sizePoints * scale;
    // Reads layout.font by reference, so the scaled size must be set before any wrapping or
    // measuring.
    const auto width = [&](std::string_view line) { return measure(layout.font, line).width; };
    for (const std::string_view line : wrapBreakingWords(text, textWidth, width)) layout.lines.emplace_back(line);
    layout.lineHeight = std::max(measure(layout.font, "Ag").height, 1);
    const int margin = scaledLength(kReportMargin, scale);
    int widest = 0;
    for (const std::string& line : layout.lines) widest = std::max(widest, width(line));
    const PixelSize button{scaledLength(kReportButton.width, scale), scaledLength(kReportButton.height, scale)};
    const int inside = std::max(widest, button.width);
    const int textHeight = layout.lineHeight * static_cast<int>(layout.lines.size());
    // With margin 10, button 80 x 24 and three 16-high lines, the widest 200, the box is 220 x 102
    // and the button sits at (70, 68).
    layout.size = {inside + 2 * margin, margin + textHeight + margin + button.height + margin};
    layout.textAt = {margin, margin};
    layout.button = {{(layout.size.width - button.width) / 2, margin + textHeight + margin}, button};
    return layout;
}

}  // namespace

ReportLayout layoutReport(std::string_view text, const Font& font, float scale, PixelSize area,
                          const LineMeasure& measure) {
    // What the box may take of the area, its frame left.
    const int margin = scaledLength(kReportMargin, scale);
    const int roomWide = area.width - scaledLength(kReportFrame.width, scale);
    const int roomHigh = area.height - scaledLength(kReportFrame.height, scale);
    // At least 1, so that a tiny or empty area still gives a width to wrap at.
    const int widest = std::max(roomWide - 2 * margin, 1);
    const int preferred = std::min(scaledLength(kReportTextWidth, scale), widest);
    ReportLayout layout = layoutAt(text, font, scale, preferred, measure);
    // An area without height sets no limit.
    if (layout.size.height <= roomHigh || area.height <= 0) return layout;
    // Too tall: the lines as wide as the area allows, then a smaller font.
    for (Font smaller = font; smaller.sizePoints >= kReportSmallestPoints; smaller.sizePoints -= 0.5f) {
        // The first round keeps the full font size; sizes here are unscaled, since layoutAt
        // applies the scale.
        layout = layoutAt(text, smaller, scale, widest, measure);
        if (layout.size.height <= roomHigh) break;
    }
    // May still be too tall if even the smallest size did not fit.
    return layout;
}

PixelPoint reportPlace(const PixelBox& over, const PixelBox& area, PixelSize box, float scale) {
    // The frame around the box, which the window system adds, stays on the screen too.
    const PixelSize frame = scaled(kReportFrame, scale);
    // Takes the bottom border to be as thick as a side one: a 16 x 39 frame gives side 8 and top
    // 31.
    const int top = frame.height - frame.width / 2;
    const int side = frame.width / 2;
    // The low bound wins when the box exceeds the area, keeping its top left corner in view.
    const auto within = [](int at, int low, int high) { return std::max(low, std::min(at, high)); };
    const int x = over.corner.x + (over.size.width - box.width) / 2;
    const int y = over.corner.y + (over.size.height - box.height) / 2;
    return {within(x, area.corner.x + side, area.corner.x + area.size.width - box.width - side),
            within(y, area.corner.y + top, area.corner.y + area.size.height - box.height - side)};
}

}  // namespace platform
