/*
 * Keeps window state and logs of moves and reports in public fields, which callers set beforehand
 * or inspect afterwards.
 */
#include "platform/headless/headless_backend.h"

#include <iostream>
#include <thread>

namespace platform {

void HeadlessBackend::createWindow(const WindowLook& windowLook) {
    look = windowLook;
}

void HeadlessBackend::moveWindow(PixelPoint topLeft) {
    position = topLeft;
    moves.push_back(topLeft);
}

PixelSize HeadlessBackend::measureText(const Font& font, std::string_view text) {
    // Width counts bytes, not characters: at 15 pixels, 4 bytes measure 32 by 18.
    const int pixels = pixelsForPoints(font.sizePoints);
    return {static_cast<int>(text.size()) * ((pixels + 1) / 2), pixels + pixels / 4};
}

PicturePtr HeadlessBackend::decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) {
    // Calling an empty std::function would throw, so it is tested first.
    return decoder_ ? decoder_(bytes, header) : nullptr;
}

void HeadlessBackend::showReport(std::string_view title, std::string_view text) {
    // Recorded before the wait and the callback, so duringReport already finds this report in the
    // list.
    reports.emplace_back(text);
    std::cerr << title << ": " << text << '\n';
    // A player reads the box before closing it; meanwhile nothing else runs.
    if (reportStaysUp.count() > 0) std::this_thread::sleep_for(reportStaysUp);
    if (duringReport) duringReport();
}

}  // namespace platform
