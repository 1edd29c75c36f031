// Start-up on real game directories: which programs are found, how their labels
// come out, the replacement background and the default mission list.

#include <gtest/gtest.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/crafted_pictures.h"
#include "support/launcher_fixture.h"

// Runs the launcher's start-up against a real home directory and reads the outcome from the form
// and from the reports the backend collected. A test lays out its files first and then calls
// start(), because discovery, the background and the mission list are settled there; clicks on the
// labels come after it. Reports pile up over repeated starts and clicks, so tests count them or
// clear them in between. Where permissions matter, the launcher runs in a forked child without the
// superuser's rights, and the result comes back as an exit status or through a pipe.
class StartupTest : public LauncherTest {};

TEST_F(StartupTest, DiscoversProgramsInListOrderWithoutTheLaunchersOwn) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> expected;
    };
    // The expected lists are sorted without regard to letter case: a, b, C. The extension also
    // matches in either case, but the launcher's own name only in its exact spelling:
    // ~OXRProgMan.EXE is left out, while ~oxrprogman.exe is listed as a program. Game.exe1 shows
    // that the extension must match to its end.
    const Case cases[] = {
        {{}, {}},
        {{"~OXRProgMan.exe"}, {}},
        {{"Game.exe", "~OXRProgMan.exe"}, {"Game"}},
        {{"~OXRProgMan.EXE", "~oxrprogman.exe", "Copy of ~OXRProgMan.exe"}, {"Copy of ~OXRProgMan", "~oxrprogman"}},
        {{"Game.EXE", "setup.exe", "Editor.exe", "Game.exe1", "notes.txt"}, {"Editor", "Game", "setup"}},
        {{"b.exe", "~OXRProgMan.exe", "a.exe", "C.exe"}, {"a", "b", "C"}},  // no gap where the launcher was
    };
    for (const Case& c : cases) {
        for (const auto& f : c.files) addFile(f);
        LauncherTest::start();
        std::vector<std::string> listed;
        for (platform::Integer i = 0; i < form->List1.ListCount(); ++i) listed.push_back(form->List1.List(i));
        EXPECT_EQ(listed, c.expected);
        EXPECT_EQ(programLabelCaptions(), c.expected);
        // Element 0 of the label array exists even without programs, so the count is 1 for an
        // empty list as well as for a single program; only visibility tells the two apart.
        EXPECT_EQ(form->Label1.Count(), std::max<platform::Integer>(1, form->List1.ListCount()));
        for (platform::Integer i = 0; i < form->List1.ListCount(); ++i) {
            EXPECT_TRUE(form->Label1(i).Visible());
            EXPECT_EQ(form->Label1(i).ForeColor(), 0x00FFFFFFu);
        }
        EXPECT_EQ(form->Label1(0).Visible(), !c.expected.empty()) << "element 0 stays hidden without programs";
        EXPECT_TRUE(backend.reports.empty());
        EXPECT_TRUE(backend.shown);
        // All cases share one home directory, so a file left behind would turn up in the next
        // case's list.
        for (const auto& f : c.files) fs::remove(home / f);
    }
}

TEST_F(StartupTest, LeavesOutFoldersHiddenFilesAndNamesNoFileCanHave) {
    addFile("Game.exe");
    addFile(".Hidden.exe");
    // On Linux a backslash is an ordinary character, so this is one file directly in home. Read as
    // a path with separators, the same name would climb out of the directory.
    addFile("evil\\..\\..\\x.exe");
    // A folder whose name ends like a program's: the name alone must not be enough to list it.
    fs::create_directory(home / "Tools.exe");
    start();
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
}

// The home directory serves both the replacement background's look and the
// programs' discovery; Savedata is read once for the cleanup's list.
TEST_F(StartupTest, ReadsEachDirectoryOnce) {
    for (const char* f : {"Game.exe", "Setup.exe", "Savedata/Default.msn"}) addFile(f);
    start();
    // One read for home and one for Savedata; listing home separately for the background and for
    // the programs would make it 3.
    EXPECT_EQ(listing.reads, 2u);
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game", "Setup"}));
    EXPECT_EQ(form->File1.ListCount(), 1);
}

TEST_F(StartupTest, HomeDirectoryIsTheCurrentDirectory) {
    start();
    EXPECT_EQ(fs::path(form->Mydir), home);
    // The launcher joins its own paths with a backslash even here, so this is compared as text,
    // whereas Mydir above is compared as a path.
    EXPECT_EQ(form->File1.Path(), home.string() + "\\Savedata");
    EXPECT_EQ(form->File1.Pattern(), "Default*.msn");
}

TEST_F(StartupTest, OnlyAFileNamedProgManBackReplacesTheBackground) {
    struct Case {
        std::vector<std::string> names;
        bool replaced;
    };
    const Case cases[] = {
        {{"ProgManBack"}, true},
        {{"progmanback"}, true},  // letter case ignored, then found under its own spelling
        {{"ProgManBack.jpg"}, false},
        {{"ProgManBack", "PROGMANBACK"}, false},  // two matches: neither is taken
    };
    for (const Case& c : cases) {
        for (const auto& name : c.names) addFile(name, bmpFile(40, 30));
        start();
        ASSERT_NE(form->Picture(), nullptr);
        // The size tells which picture is in use: the replacement is made 40 x 30, the built-in
        // one is 1280 x 1024.
        const platform::PixelSize expected = c.replaced ? platform::PixelSize{40, 30} : platform::PixelSize{1280, 1024};
        EXPECT_EQ(form->Picture()->size(), expected) << c.names.front();
        for (const auto& name : c.names) fs::remove(home / name);
    }
}

TEST_F(StartupTest, BrokenReplacementBackgroundIsReportedAndStartupGoesOn) {
    addFile("ProgManBack", "this is no picture");
    addProgram("Game.exe");
    start();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 481, "Invalid picture"));
    // The built-in background stays in place when the replacement cannot be decoded.
    EXPECT_EQ(form->Picture()->size(), (platform::PixelSize{1280, 1024}));
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
    EXPECT_TRUE(backend.shown);
}

// Only the cleanup needs Savedata: a game without one starts silently, and the
// cleanup says the folder is missing, making none and deleting nothing.
TEST_F(StartupTest, MissingSavedataIsReportedByTheCleanupAloneAndTheCleanupWorksOnceItExists) {
    fs::remove(home / "Savedata");
    addProgram("Game.exe");
    // Lies in home, not in Savedata, and matches the cleanup's pattern: it would be deleted if the
    // cleanup fell back to the home directory.
    addFile("Default.msn");
    start();
    EXPECT_TRUE(backend.reports.empty()) << backend.reports.front();
    EXPECT_TRUE(backend.shown);
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));

    click(form->Label3);
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 76, "Path not found"));
    EXPECT_NE(backend.reports[0].find((home / "Savedata").string()), std::string::npos) << backend.reports[0];
    EXPECT_FALSE(fs::exists(home / "Savedata")) << "no folder is made";
    EXPECT_TRUE(exists("Default.msn"));

    addFile("Savedata/Default.msn");
    addFile("Savedata/Keep.msn");
    click(form->Label3);
    // Still the one report from the first click, so the second cleanup added none.
    EXPECT_EQ(backend.reports.size(), 1u);
    EXPECT_FALSE(exists("Savedata/Default.msn"));
    EXPECT_TRUE(exists("Savedata/Keep.msn"));
}

// A Savedata that is there but may not be read is no missing one: start-up
// reports it, and the cleanup, asked for, says so again. Run as a user other
// than root (root reads any folder): the test itself when it is one, else a
// child of it that becomes nobody.
TEST_F(StartupTest, ASavedataThatMayNotBeReadIsReportedAtStartUp) {
    addProgram("Game.exe");
    addFile("Savedata/Default.msn");
    fs::permissions(home / "Savedata", fs::perms::none);
    // Answers with a number instead of using expectations, because a failure recorded in a forked
    // child would stay in that child's memory. Each failed check has its own number, and an
    // unexpected count of reports gives 10 plus that count.
    const auto check = [this]() -> int {
        start();
        if (backend.reports.size() != 1) return 10 + static_cast<int>(backend.reports.size());
        if (!isReport(backend.reports[0], 75, "Path/File access error")) return 2;
        if (backend.reports[0].find((home / "Savedata").string()) == std::string::npos) return 3;
        if (programLabelCaptions() != std::vector<std::string>{"Game"}) return 4;
        click(form->Label3);
        if (backend.reports.size() != 2 || !isReport(backend.reports[1], 75)) return 5;
        return 0;
    };
    if (::geteuid() != 0) {
        EXPECT_EQ(check(), 0);
    } else {
        // Nobody may go through the test's folders, not read Savedata.
        for (const fs::path& folder : {home.parent_path(), home})
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            // The groups must be dropped before the user: after setuid the process no longer has
            // the right to change them. Status 77 lies apart from the numbers check() is expected
            // to give and makes the parent skip the test. The child leaves by _exit, so it never
            // runs the fixture's teardown on the folders it shares with the parent.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(77);
            ::_exit(check());
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot become another user";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "10 + n: n reports; 2: not 75; 3: not naming Savedata; 4: labels; 5: cleanup";
    }
    // Without these rights an ordinary user could not empty and remove the folder afterwards.
    fs::permissions(home / "Savedata", fs::perms::owner_all);
}

TEST_F(StartupTest, APictureTooLargeToHoldIsReportedBeforeItIsDecodedAndTheBuiltInStays) {
    // Each made as a real ProgManBack; `size` makes a sparse file of that many bytes.
    struct Case {
        const char* what;
        std::string bytes;
        // Zero leaves the file at the length of its bytes.
        off_t size;
        // Null where only the general error 481 and the file's path are checked, not a particular
        // reason.
        const char* why;
    };
    // Shifted as off_t because 100 GiB does not fit in 32 bits.
    const off_t GiB = off_t{1} << 30;
    // Each case aims at one limit. The jpeg with a comment hides a 1 x 1 frame inside that
    // comment, so a reader that does not skip the segment by its length would take the picture for
    // tiny; the report must name 16384 x 16384. The last case is 32 x 1048576 + 1 = 33554433
    // bytes, one past the size limit.
    const Case cases[] = {
        {"png 40000 x 40000", pngHeader(40000, 40000) + std::string(4096, '\0'), 0, "40000 x 40000 pixels"},
        {"png 16384 x 16384", pngHeader(16384, 16384), 0, "16384 x 16384 pixels"},
        {"truncated jpeg 30000 x 30000", jpegHeader(30000, 30000), 0, "30000 x 30000 pixels"},
        {"bmp 40000 x 40000", bmpHeader(40000, 40000), 0, "40000 x 40000 pixels"},
        {"gif frame 65535 x 65535", gifFile(65535, 65535, 65535, 65535), 0, "65535 x 65535 pixels"},
        {"jpeg, a stuffed zero, then a comment holding a 1 x 1 frame",
         std::string("\xFF\xD8\xFF\x00\x00\x06", 6) + jpegSegment(0xFE, jpegHeader(1, 1).substr(20) + "..") +
             jpegHeader(16384, 16384).substr(2) + jpegScan(),
         0, "16384 x 16384 pixels"},
        {"png 2800 x 2800 of 16-bit channels", pngHeader(2800, 2800, 16, 6), 0, "whose decoding would hold 89 MB"},
        {"4K progressive jpeg", jpegHeader(3840, 2160, 0xC2) + jpegScan(), 0, "whose decoding would hold 79 MB"},
        {"progressive jpeg of 101 scans", [] {
             // A small picture of 640 x 480, so that its number of scans is the only thing left to
             // refuse it for.
             std::string bytes = jpegHeader(640, 480, 0xC2);
             for (int k = 0; k < 101; ++k) bytes += jpegScan();
             return bytes;
         }(), 0, "in 101 scans"},
        {"svg 30000 x 30000",
         R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"><rect width="30000" height="30000"/></svg>)",
         0, nullptr},
        {"ppm header", "P6\n30000 30000\n255\n", 0, nullptr},
        {"2 GiB, sparse", pngHeader(640, 480), 2 * GiB, "larger than 32 MB"},
        {"100 GiB, sparse", pngHeader(640, 480), 100 * GiB, "larger than 32 MB"},
        {"one byte too many", pngHeader(640, 480), (off_t{32} << 20) + 1, "larger than 32 MB"},
    };
    addProgram("Game.exe");
    for (const Case& c : cases) {
        addFile("ProgManBack", c.bytes);
        // Growing a file this way adds zeros without writing them, so even 100 GiB takes next to
        // no disk space where the file system supports sparse files.
        if (c.size > 0) fs::resize_file(home / "ProgManBack", static_cast<std::uintmax_t>(c.size));
        backend.reports.clear();
        start();
        ASSERT_EQ(backend.reports.size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the report begins with the text.
        EXPECT_EQ(backend.reports[0].rfind("Run-time error '481':\n\nInvalid picture\n\n" + (home / "ProgManBack").string(), 0), 0u)
            << backend.reports[0];
        if (c.why != nullptr) {
            EXPECT_NE(backend.reports[0].find(c.why), std::string::npos) << backend.reports[0];
        }
        EXPECT_EQ(form->Picture()->size(), (platform::PixelSize{1280, 1024})) << c.what;
        EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
        fs::remove(home / "ProgManBack");
    }
}

TEST_F(StartupTest, AGifBackgroundIsDecodedAsItsFrame) {
    addFile("ProgManBack", gifFile(10, 8));
    start();
    EXPECT_TRUE(backend.reports.empty());
    // The picture takes the size of the frame, 1 x 1, and not the 10 x 8 given for the whole GIF.
    EXPECT_EQ(form->Picture()->size(), (platform::PixelSize{1, 1}));
}

namespace {
// Runs `body` in a child process under an ordinary user's rights (the tests may
// run as the superuser, whom no permission stops); gives what it wrote.
std::string asOrdinaryUser(const std::function<std::string()>& body) {
    // The child has its own copy of the memory, so its result must travel through a pipe.
    int channel[2];
    if (::pipe(channel) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        // Sent back unchanged if the rights cannot be dropped, so the caller's comparison fails
        // with the reason in plain sight.
        std::string result = "cannot drop the superuser's rights";
        // The group goes first, as the right to change it is lost with setuid.
        if (::geteuid() != 0 || (::setgid(65534) == 0 && ::setuid(65534) == 0)) result = body();
        if (::write(channel[1], result.data(), result.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string result;
    char buffer[4096];
    // Reads until every write end is closed, which is why the parent closes its own copy first;
    // otherwise the loop would never see the end. Reading comes before waitpid so that a child
    // blocked on a full pipe cannot leave both waiting for each other.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<std::size_t>(got));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return result;
}
}  // namespace

TEST_F(StartupTest, AFailedStartupLeavesNoLabelThatShowsNoProgram) {
    // A home directory that may be entered but not listed, holding Label1.exe.
    addProgram("Label1.exe");
    fs::permissions(home.parent_path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    // The child runs as another user and must be able to write a record here if it does start a
    // program; otherwise the check for no records would prove nothing.
    fs::permissions(records, fs::perms::all);
    // Execute without read lets others enter the directory and open a file by name, but not list
    // it.
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string seen = asOrdinaryUser([this] {
        start();
        click(form->Label1(0));  // where a stray label would be
        // The first 20 characters are exactly "Run-time error '75':", which leaves out the rest of
        // the message.
        std::string result = backend.reports.empty() ? "no report" : backend.reports[0].substr(0, 20);
        for (const platform::Label* label : form->labels())
            if (label->Visible() && label->Name() == "Label1") result += " | visible: " + label->Caption();
        return result + " | " + std::to_string(backend.reports.size()) + " reports";
    });
    // One report after both the start and the click: the click on element 0 neither reported nor
    // started anything.
    EXPECT_EQ(seen, "Run-time error '75': | 1 reports");
    EXPECT_TRUE(recordsAfterGrace().empty()) << "a program was started";
}

TEST_F(StartupTest, AFailedStartupLeavesNoLabelWhenTheHomeDirectoryIsGone) {
    addProgram("Label1.exe");
    const fs::path gone = home / "gone";
    fs::create_directory(gone);
    fs::current_path(gone);
    // Linux allows a process's current directory to be removed; afterwards asking for its path
    // fails, which the launcher reports as error 76.
    fs::remove(gone);
    start();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].rfind("Run-time error '76':", 0), 0u) << backend.reports[0];
    EXPECT_FALSE(form->Label1(0).Visible());
    click(form->Label3);  // nor a list to delete from
    EXPECT_EQ(backend.reports.size(), 2u);
}

TEST_F(StartupTest, ABackslashInTheHomeDirectorysOwnPathIsPartOfAName) {
    // Started in "a\b/home", beside a twin "a/b/home" that the backslash must not lead to.
    const fs::path own = home / "a\\b" / "home";
    // The path that results when the backslash in the other one is read as a separator.
    const fs::path twin = home / "a" / "b" / "home";
    for (const fs::path& dir : {own, twin}) fs::create_directories(dir / "Savedata");
    // The two programs have different names, so the label shows which directory was listed. The
    // mission files share one name, so a cleanup in the wrong directory shows as the twin's file
    // going missing.
    fs::copy_file(RECORDING_PROGRAM, own / "Game.exe");
    fs::copy_file(RECORDING_PROGRAM, twin / "Twin.exe");
    for (const fs::path& dir : {own, twin}) std::ofstream(dir / "Savedata" / "Default1.msn") << "x";
    fs::current_path(own);
    start();
    EXPECT_TRUE(backend.reports.empty()) << backend.reports.front();
    EXPECT_EQ(fs::path(form->Mydir), own);
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
    click(form->ExitSet);  // just launch
    click(form->Label1(0));
    const auto started = waitForRecords(1);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(fs::path(started[0].at("program")), own / "Game.exe");
    click(form->Label3);
    EXPECT_FALSE(fs::exists(own / "Savedata" / "Default1.msn"));
    EXPECT_TRUE(fs::exists(twin / "Savedata" / "Default1.msn"));

    // Without the twin, all the same: nothing is looked for there.
    fs::remove_all(home / "a");
    backend.reports.clear();
    // A new file, because the first cleanup has already deleted Default1.msn.
    std::ofstream(own / "Savedata" / "Default2.msn") << "x";
    start();
    EXPECT_TRUE(backend.reports.empty()) << backend.reports.front();
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
    click(form->Label3);
    EXPECT_FALSE(fs::exists(own / "Savedata" / "Default2.msn"));
}
