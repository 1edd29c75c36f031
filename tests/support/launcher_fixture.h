#pragma once
// A real game directory in a temporary folder, the launcher's window on the
// headless backend, and a person's clicks on it.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/linux/pictures/sdl_picture.h"
#include "platform/headless/headless_backend.h"
#include "support/counting_listing.h"
#include "window/form1.h"

namespace fs = std::filesystem;

// What a started test program recorded about itself.
using Record = std::map<std::string, std::string>;

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy of the recording test program, executable, at `name` under the
    // home directory; `behaviour` is its side file's text (how it ends).
    void addProgram(const std::string& name, const std::string& behaviour = {});
    // A file with some content at `relative` under the home directory (folders made as needed).
    void addFile(const std::string& relative, const std::string& content = "x");
    bool exists(const std::string& relative) const;

    // Creates the window and runs start-up, as the program's entry point does.
    Form1& start(const window::WindowSettings& settings = window::kForm1);

    void click(const platform::Label& label, platform::Integer button = platform::vbLeftButton);
    void pressAt(platform::PixelPoint p, platform::Integer button = platform::vbLeftButton);
    void releaseAt(platform::PixelPoint p, platform::Integer button = platform::vbLeftButton);

    // Waits until `count` started programs have written their records.
    std::vector<Record> waitForRecords(std::size_t count);
    // The records written so far, after a short grace period for stragglers.
    std::vector<Record> recordsAfterGrace();

    // Runs the event loop's part for started programs until none is watched.
    void settleStarts();

    // The program labels' captions, in index order.
    std::vector<std::string> programLabelCaptions() const;

    fs::path home;
    fs::path records;
    // What the window's file lists read directories through.
    CountingListing listing;
    // Pictures decoded as the desktop program of this system decodes them.
    platform::HeadlessBackend backend{platform::decodeSdlPicture};
    std::unique_ptr<Form1> form;

private:
    fs::path root_;
    fs::path previousDirectory_;
};

// Whether a report is run-time error `number`, with `message` as its message
// when one is given.
::testing::AssertionResult isReport(const std::string& report, int number, std::string_view message = {});

// A tiny valid BMP of the given size, for pictures that are not the built-in one.
std::string bmpFile(int width, int height);
