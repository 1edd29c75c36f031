#pragma once
// How a run-time error report of the launcher's own is laid out: its text
// wrapped to fit the screen's work area, long paths broken where they must be,
// and its OK button below, so that the whole box, button and all, is on the
// screen. The same on every backend that draws its own report; sizes are in
// the screen's pixels at the desktop's scale.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/label_drawing.h"
#include "platform/runtime/look.h"

namespace platform {

// At 96 dots per inch: the space around the text and the button, the widest a
// line of text is made where the screen allows, the button's size, and what
// the window system's frame and title take around the box.
inline constexpr int kReportMargin = 14;
inline constexpr int kReportTextWidth = 460;
inline constexpr PixelSize kReportButton{88, 26};
inline constexpr PixelSize kReportFrame{16, 40};
// The report's text is drawn no smaller than this, however long it is.
inline constexpr float kReportSmallestPoints = 6.0f;

struct ReportLayout {
    Font font;                       // at the desktop's scale
    std::vector<std::string> lines;  // each no wider than the text's place
    int lineHeight = 0;
    PixelPoint textAt;  // the first line's top-left corner
    PixelBox button;
    PixelSize size;  // the box's inside
};

// One line of text in a font, in pixels.
using LineMeasure = std::function<PixelSize(const Font& font, std::string_view line)>;

// The report of `text` in `font` (given at 96 dots per inch) at `scale`, in a
// work area of `area` pixels: lines as wide as kReportTextWidth, or the
// area's width; should they still be too many for its height, in a smaller
// font, down to kReportSmallestPoints.
ReportLayout layoutReport(std::string_view text, const Font& font, float scale, PixelSize area,
                          const LineMeasure& measure);

// Where the box's top-left corner goes: centred over `over` (the main window,
// or the work area itself), but never out of the work area.
PixelPoint reportPlace(const PixelBox& over, const PixelBox& area, PixelSize box, float scale);

}  // namespace platform
