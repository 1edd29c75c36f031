// The report laid out to fit the work area: lines no wider than their place,
// nothing lost, the OK button below the text and the whole box on the screen.
// A character here is as wide as half its font's pixel size.

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/report_layout.h"
#include "platform/runtime/screen_fit.h"

using namespace platform;

namespace {

PixelSize measure(const Font& font, std::string_view line) {
    int characters = 0;
    for (const char c : line) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    const int pixels = pixelsForPoints(font.sizePoints);
    return {characters * pixels / 2, pixels * 5 / 4};
}

std::string longPathReport(int length) {
    std::string path = "/home/player/Игры/";
    while (path.size() < static_cast<std::size_t>(length)) path += "x";
    return "Run-time error '76':\n\nPath not found\n\n" + path + "/Savedata";
}

void expectWithin(const ReportLayout& layout, PixelSize area, float scale) {
    const PixelSize frame = scaled(kReportFrame, scale);
    EXPECT_LE(layout.size.width + frame.width, area.width);
    EXPECT_LE(layout.size.height + frame.height, area.height);
    const int textWidth = layout.size.width - 2 * layout.textAt.x;
    for (const std::string& line : layout.lines) EXPECT_LE(measure(layout.font, line).width, textWidth) << line;
    const int textBottom = layout.textAt.y + layout.lineHeight * static_cast<int>(layout.lines.size());
    EXPECT_GE(layout.button.corner.y, textBottom);
    EXPECT_LE(layout.button.corner.y + layout.button.size.height, layout.size.height);
    EXPECT_GE(layout.button.corner.x, 0);
    EXPECT_LE(layout.button.corner.x + layout.button.size.width, layout.size.width);
}

std::string joined(const ReportLayout& layout) {
    std::string all;
    for (const std::string& line : layout.lines) all += line;
    return all;
}

}  // namespace

TEST(ReportLayout, ALongPathWrapsAndTheWholeBoxFitsEveryScreen) {
    struct Case {
        PixelSize area;
        float scale;
    };
    const Case cases[] = {{{800, 600}, 1}, {{640, 480}, 1}, {{640, 480}, 0.75f}, {{1920, 1200}, 2}, {{320, 240}, 1}};
    const std::string text = longPathReport(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area.width << "x" << c.area.height << " at " << c.scale);
        const ReportLayout layout = layoutReport(text, Font{}, c.scale, c.area, measure);
        expectWithin(layout, c.area, c.scale);
        EXPECT_GT(layout.lines.size(), 5u);
        // Nothing lost: the lines hold every character but the line feeds.
        std::string expected = text;
        std::erase(expected, '\n');
        EXPECT_EQ(joined(layout), expected);
    }
}

TEST(ReportLayout, AReportTooTallForTheScreenTakesItsWidthThenASmallerFont) {
    // Ten failures gathered in one report, as many as one holds, each naming a long path.
    std::string text = longPathReport(250);
    for (int line = 1; line < 10; ++line) text += "\n" + longPathReport(250).substr(38);
    const PixelSize area{640, 480};
    const ReportLayout layout = layoutReport(text, Font{}, 1, area, measure);
    expectWithin(layout, area, 1);
    EXPECT_LT(layout.font.sizePoints, Font{}.sizePoints);
    EXPECT_GE(layout.font.sizePoints, kReportSmallestPoints);
}

TEST(ReportLayout, DrawnAtTheDesktopsScale) {
    const std::string text = "Run-time error '53':\n\nFile not found";
    const ReportLayout single = layoutReport(text, Font{}, 1, {1920, 1200}, measure);
    const ReportLayout twice = layoutReport(text, Font{}, 2, {1920, 1200}, measure);
    EXPECT_EQ(twice.font.sizePoints, 2 * single.font.sizePoints);
    EXPECT_EQ(twice.lines, single.lines);
    EXPECT_NEAR(twice.size.width, 2 * single.size.width, 4);
    EXPECT_NEAR(twice.size.height, 2 * single.size.height, 8);
}

TEST(ReportLayout, ThePlaceIsCentredOverTheWindowAndKeptInTheWorkArea) {
    const PixelBox area{{0, 0}, {800, 600}};
    const PixelSize box{400, 200};
    EXPECT_EQ(reportPlace(area, area, box, 1), (PixelPoint{200, 200}));
    EXPECT_EQ(reportPlace({{100, 50}, {300, 300}}, area, box, 1), (PixelPoint{50, 100}));
    // A window near an edge: the box, and its frame, stay on the screen.
    const PixelPoint nearEdge = reportPlace({{700, 550}, {300, 300}}, area, box, 1);
    EXPECT_LE(nearEdge.x + box.width + kReportFrame.width / 2, 800);
    EXPECT_LE(nearEdge.y + box.height + kReportFrame.width / 2, 600);
    const PixelPoint offTop = reportPlace({{-500, -500}, {100, 100}}, area, box, 1);
    EXPECT_GE(offTop.x, kReportFrame.width / 2);
    EXPECT_GE(offTop.y, kReportFrame.height - kReportFrame.width / 2);
}
