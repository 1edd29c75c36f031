/*
 * Builds a throwaway game directory for each test and drives the launcher's window in it. SetUp
 * makes the folder the working directory, tests fill it with programs and files, and start creates
 * the form that the click and press helpers act on, so start has to come before them. Started
 * programs report back through files in the records folder, which the waiting helpers poll and
 * parse. The free functions at the end check error reports and build picture files.
 */
#include "support/launcher_fixture.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/runtime/look.h"

void LauncherTest::SetUp() {
    // mkdtemp overwrites the six X characters in place, so the path has to be a writable string;
    // afterwards it holds the real name.
    std::string pattern = (fs::temp_directory_path() / "launcher-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    home = root_ / "Game Folder";
    records = root_ / "records";
    fs::create_directories(home / "Savedata");
    fs::create_directories(records);
    previousDirectory_ = fs::current_path();
    fs::current_path(home);
    ::setenv("LAUNCHER_TEST_RECORDS", records.c_str(), 1);
}

void LauncherTest::TearDown() {
    // The form goes first, while the directory it worked in still exists and is still current.
    form.reset();
    fs::current_path(previousDirectory_);
    std::error_code ignored;
    // A test may have taken permissions away from a folder. Each entry gets the owner's back
    // before the iterator descends into it, so that remove_all can empty it.
    for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
}

void LauncherTest::addProgram(const std::string& name, const std::string& behaviour) {
    fs::copy_file(RECORDING_PROGRAM, home / name, fs::copy_options::overwrite_existing);
    fs::permissions(home / name, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    if (!behaviour.empty()) std::ofstream(home / (name + ".behaviour")) << behaviour;
}

void LauncherTest::addFile(const std::string& relative, const std::string& content) {
    const fs::path path = home / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// symlink_status doesn't follow links, so a link whose target is gone still counts as existing.
bool LauncherTest::exists(const std::string& relative) const { return fs::exists(fs::symlink_status(home / relative)); }

Form1& LauncherTest::start(const window::WindowSettings& settings) {
    form = std::make_unique<Form1>(backend, settings, listing);
    form->run();
    return *form;
}

void LauncherTest::click(const platform::Label& label, platform::Integer button) {
    // In the desktop's pixels, at its scale.
    const float pixelsPerTwip = backend.desktopScale / platform::kTwipsPerPixel;
    const platform::PixelPoint centre{static_cast<int>((label.Left() + label.Width() / 2) * pixelsPerTwip),
                                      static_cast<int>((label.Top() + label.Height() / 2) * pixelsPerTwip)};
    pressAt(centre, button);
    releaseAt(centre, button);
}

void LauncherTest::pressAt(platform::PixelPoint p, platform::Integer button) {
    form->pointerPressed({.button = button, .shift = 0, .position = p, .clicks = 1});
}

void LauncherTest::releaseAt(platform::PixelPoint p, platform::Integer button) {
    form->pointerReleased({.button = button, .shift = 0, .position = p, .clicks = 1});
}

namespace {
std::vector<Record> readRecords(const fs::path& directory) {
    std::vector<Record> result;
    for (const auto& entry : fs::directory_iterator(directory)) {
        // A .tmp entry doesn't count as a record, so it can't satisfy a wait.
        if (entry.path().extension() == ".tmp") continue;
        Record record;
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);) {
            // Splits at the first '=' only: "a=b=c" gives key "a" and value "b=c". Lines without
            // one are dropped.
            const auto eq = line.find('=');
            if (eq != std::string::npos) record[line.substr(0, eq)] = line.substr(eq + 1);
        }
        // Set after the lines are read, so the file's name wins over a "pid" line inside it.
        record["pid"] = entry.path().filename().string();
        result.push_back(record);
    }
    return result;
}
}  // namespace

std::vector<Record> LauncherTest::waitForRecords(std::size_t count) {
    // After 20 seconds the records found so far are returned, even if fewer than asked for, so
    // callers must check the size. Their order is the directory's, not the order of starting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<Record> found;
    while ((found = readRecords(records)).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return found;
}

std::vector<Record> LauncherTest::recordsAfterGrace() {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return readRecords(records);
}

// Sleeps at most 5 ms between calls, however long a wait watchStarts asks for. There is no
// deadline here: it ends only when watchStarts returns no wait.
void LauncherTest::settleStarts() {
    while (const auto wait = form->watchStarts()) std::this_thread::sleep_for(std::min(*wait, std::chrono::milliseconds(5)));
}

std::vector<std::string> LauncherTest::programLabelCaptions() const {
    std::vector<std::string> captions;
    for (platform::Integer i = 0; i < form->List1.ListCount(); ++i) captions.push_back(form->Label1(i).Caption());
    return captions;
}

::testing::AssertionResult isReport(const std::string& report, int number, std::string_view message) {
    std::string expected = "Run-time error '" + std::to_string(number) + "':";
    if (!message.empty()) expected += "\n\n" + std::string(message);
    // Matches at position 0 only, so further text may follow the expected beginning.
    if (report.rfind(expected, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not a report beginning \"" << expected << "\": " << report;
}

std::string bmpFile(int width, int height) {
    std::ostringstream out;
    // Writes the lowest byte first: put(54, 4) gives 36 00 00 00 in hexadecimal.
    const auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    // Rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16. With a
    // height of 2 that makes 32 image bytes and a file of 86.
    const auto rowBytes = static_cast<std::uint32_t>((width * 3 + 3) / 4 * 4);
    const auto imageBytes = rowBytes * static_cast<std::uint32_t>(height);
    out << "BM";
    put(54 + imageBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(imageBytes, 4);
    put(3780, 4);
    put(3780, 4);
    put(0, 4);
    put(0, 4);
    for (std::uint32_t i = 0; i < imageBytes; ++i) out.put(static_cast<char>(0x40));
    return out.str();
}
