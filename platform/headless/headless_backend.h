#pragma once
// A backend without a screen, for tests: the same runtime, with pointer events
// injected by the caller and every effect on the window recorded.
//
// Features:
//  [x] Window: the desktop's scale (as set), position, minimise and restore, shown and hidden.
//  [x] Reports: recorded, copied to standard error, and kept up as long as asked.
//  [x] Screen readers: what one is told, recorded.
//  [x] Pictures: decoded by the decoder it is handed (the tests' fixture hands in this system's), none without one.
//  [x] Text: measured by a fixed rule: half the font's pixel size a byte, 1.25 times it high.
//  [ ] Drawing: invalidate and repaint do nothing.
//  [ ] Event loop: runEventLoop returns at once; tests call the form's events, pressKey, PadFocus and watchStarts.

#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/backend.h"

namespace platform {

// What decodes pictures for the headless backend, as Backend::decodePicture.
using PictureDecoder = std::function<PicturePtr(std::span<const unsigned char> bytes, const PictureHeader& header)>;

class HeadlessBackend : public Backend {
public:
    // Without a decoder, every picture is one this backend cannot decode.
    explicit HeadlessBackend(PictureDecoder decoder = {}) : decoder_(std::move(decoder)) {}

    void createWindow(const WindowLook& look) override;
    float scale() override { return desktopScale; }
    void showWindow(Form&) override { shown = true; }
    void hideWindow() override { shown = false; }
    PixelPoint windowPosition() override { return position; }
    void moveWindow(PixelPoint topLeft) override;
    void minimiseWindow() override { minimised = true; }
    void restoreWindow() override { minimised = false; }
    bool isMinimised() override { return minimised; }
    void invalidate() override {}
    void repaintNow() override {}
    PixelSize measureText(const Font& font, std::string_view text) override;
    PicturePtr decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) override;
    void runEventLoop(Form&) override {}
    void showReport(std::string_view title, std::string_view text) override;
    void accessibleChange(AccessibleChange change, const Label* label) override {
        accessibleChanges.push_back({change, label});
    }

    // What the window has been through.
    WindowLook look;
    float desktopScale = 1.0f;
    bool shown = false;
    bool minimised = false;
    PixelPoint position{100, 80};
    std::vector<PixelPoint> moves;
    std::vector<std::string> reports;
    struct Change {
        AccessibleChange change;
        const Label* label;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> accessibleChanges;
    // Called inside each report, as a screen reader's request arriving while it is up.
    std::function<void()> duringReport;
    // How long each report box stays up, the program held meanwhile.
    std::chrono::milliseconds reportStaysUp{0};

private:
    PictureDecoder decoder_;
};

}  // namespace platform
