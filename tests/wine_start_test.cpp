// Windows programs in a game directory on Linux: started through wine when it
// is installed, reported as such when it is not.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/launcher_fixture.h"

namespace {

// Records how it was called, as the recording test program does.
constexpr const char* kFakeWine = R"sh(#!/bin/sh
record="$LAUNCHER_TEST_RECORDS/$$"
{
  printf 'program=%s\n' "$1"
  printf 'cwd=%s\n' "$(pwd -P)"
  printf 'argc=%s\n' "$#"
} > "$record.tmp"
mv "$record.tmp" "$record"
)sh";

// The first bytes of a Windows program are enough: the system cannot run it.
constexpr char kWindowsProgram[] = "MZ\x90\x00 not a real one";

}  // namespace

class WineStartTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        const char* path = std::getenv("PATH");
        previousPath_ = path != nullptr ? path : "";
        wineDirectory = records.parent_path() / "bin";
        fs::create_directories(wineDirectory);
        writeScript(wineDirectory / "wine");
    }
    void TearDown() override {
        ::setenv("PATH", previousPath_.c_str(), 1);
        LauncherTest::TearDown();
    }

    static void writeScript(const fs::path& file, const std::string& ending = {}) {
        std::ofstream(file, std::ios::binary) << kFakeWine << ending;
        fs::permissions(file, fs::perms::owner_all);
    }
    void addWindowsProgram(const std::string& name, bool executable) {
        addFile(name, std::string(kWindowsProgram, sizeof kWindowsProgram - 1));
        fs::permissions(home / name, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    }
    void clickFirstProgram() {
        start();
        click(form->Label1(0));
    }

    fs::path wineDirectory;

private:
    std::string previousPath_;
};

TEST_F(WineStartTest, AWindowsProgramStartsThroughWineWithItsExactPathInTheHomeDirectory) {
    // Not executable (the system says "access denied"), and executable (it says
    // "not a program format"); the name holds what a shell would act on.
    for (const bool executable : {false, true}) {
        const std::string name = executable ? R"(it's "a" game $(touch pwned).exe)" : "Game.exe";
        addWindowsProgram(name, executable);
        ::setenv("PATH", (wineDirectory.string() + ":/usr/bin:/bin").c_str(), 1);
        clickFirstProgram();
        const auto started = waitForRecords(1);
        ASSERT_EQ(started.size(), 1u) << name;
        EXPECT_EQ(started[0].at("program"), (home / name).string());
        EXPECT_EQ(started[0].at("argc"), "1");
        EXPECT_EQ(fs::path(started[0].at("cwd")), fs::canonical(home));
        EXPECT_TRUE(backend.reports.empty()) << backend.reports.front();
        EXPECT_TRUE(backend.minimised) << "a start through wine is a start: the routine follows";
        EXPECT_FALSE(exists("pwned"));
        fs::remove(home / name);
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
        backend.minimised = false;
    }
}

TEST_F(WineStartTest, WithoutWineTheReportSaysTheFileIsAWindowsProgram) {
    struct Case {
        const char* path;  // PATH while the launcher runs
        bool executable;
        int error;
    };
    // A wine beside the program, where a relative or empty PATH entry would find
    // it, must not be taken for the real one.
    writeScript(home / "wine");
    const Case cases[] = {
        {"/nonexistent", false, 70},
        {"/nonexistent", true, 5},
        {":.:bin:/nonexistent", true, 5},
    };
    for (const Case& c : cases) {
        addWindowsProgram("Game.exe", c.executable);
        ::setenv("PATH", c.path, 1);
        backend.reports.clear();
        clickFirstProgram();
        ASSERT_EQ(backend.reports.size(), 1u) << c.path;
        const std::string& report = backend.reports[0];
        EXPECT_TRUE(isReport(report, c.error));
        EXPECT_NE(report.find("Game.exe is a Windows program; install wine to run it"), std::string::npos) << report;
        EXPECT_FALSE(backend.minimised);
        fs::remove(home / "Game.exe");
    }
    EXPECT_TRUE(recordsAfterGrace().empty());
}

TEST_F(WineStartTest, AFileThatIsNoWindowsProgramNeverGoesToWine) {
    ::setenv("PATH", (wineDirectory.string() + ":/usr/bin:/bin").c_str(), 1);
    addFile("Garbage.exe", "no program at all");
    fs::permissions(home / "Garbage.exe", fs::perms::owner_all);
    clickFirstProgram();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 5));
    EXPECT_EQ(backend.reports[0].find("Windows"), std::string::npos) << backend.reports[0];
    EXPECT_TRUE(recordsAfterGrace().empty());
}

TEST_F(WineStartTest, WineThatFailsAtOnceIsReportedAsWineNotStartingTheProgram) {
    struct Case {
        const char* ending;  // how the stand-in wine ends, after its record
        const char* how;
    };
    const Case cases[] = {
        {"exit 53\n", "ended at once with exit status 53"},
        {"kill -ABRT $$\n", "was killed at once by signal 6 (SIGABRT, Aborted)"},
    };
    ::setenv("PATH", (wineDirectory.string() + ":/usr/bin:/bin").c_str(), 1);
    for (const Case& c : cases) {
        writeScript(wineDirectory / "wine", c.ending);
        addWindowsProgram("Game.exe", true);
        backend.reports.clear();
        clickFirstProgram();
        EXPECT_TRUE(backend.minimised);
        settleStarts();
        EXPECT_EQ(waitForRecords(1).size(), 1u);
        ASSERT_EQ(backend.reports.size(), 1u) << c.ending;
        EXPECT_EQ(backend.reports[0], "Run-time error '5':\n\nInvalid procedure call or argument\n\nWine could not start " +
                                          (home / "Game.exe").string() + ": " + (wineDirectory / "wine").string() + " " + c.how);
        EXPECT_FALSE(backend.minimised) << "the window comes back with the report";
        EXPECT_FALSE(form->ended());
        fs::remove(home / "Game.exe");
        for (const auto& entry : fs::directory_iterator(records)) fs::remove(entry.path());
    }
}
