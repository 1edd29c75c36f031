// The default mission cleanup on a real Savedata: what goes, what stays, and
// where it stops when a file cannot be deleted.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/launcher_fixture.h"

class CleanupTest : public LauncherTest {
protected:
    // Replaces the whole permission set, leaving no write bit. POSIX lets a read-only file be
    // unlinked from a writable folder, so the refusal the test expects has to come from the
    // launcher, not from the system.
    void makeReadOnly(const std::string& relative) { fs::permissions(home / relative, fs::perms::owner_read | fs::perms::group_read); }
};

TEST_F(CleanupTest, DeletesEveryDefaultMissionFileAndNothingElse) {
    // Together these show that case does not matter and that anything, or nothing, may stand
    // between "default" and ".msn".
    const std::vector<std::string> deleted{"Savedata/Default.msn", "Savedata/Default1.msn", "Savedata/DEFAULTDESERT.MSN",
                                           "Savedata/default ice.msn"};
    // Each name misses by one thing: text before the prefix, a further extension, a letter short,
    // another name or extension, another folder, a subfolder or a leading dot.
    const std::vector<std::string> kept{"Savedata/MyDefault.msn", "Savedata/Default.msn.bak", "Savedata/Defaul.msn",
                                        "Savedata/Campaign.msn",  "Savedata/Player.sav",      "Default.msn",
                                        "Savedata/Old/Default.msn", "Savedata/.Default.msn"};
    for (const auto& f : deleted) addFile(f);
    for (const auto& f : kept) addFile(f);
    // A folder whose name fits the pattern, which must stay as well.
    fs::create_directory(home / "Savedata" / "Default folder.msn");
    start();
    click(form->Label3);
    for (const auto& f : deleted) EXPECT_FALSE(exists(f)) << f;
    for (const auto& f : kept) EXPECT_TRUE(exists(f)) << f;
    EXPECT_TRUE(fs::is_directory(home / "Savedata" / "Default folder.msn"));
    EXPECT_TRUE(backend.reports.empty());
    // Zero although six kept files and the folder are still directly in Savedata: the list holds
    // only files the cleanup would delete.
    EXPECT_EQ(form->File1.ListCount(), 0);

    click(form->Label3);  // nothing left: nothing happens
    EXPECT_TRUE(backend.reports.empty());
}

// Each click reads Savedata once, however many files it deletes.
TEST_F(CleanupTest, AClickReadsSavedataOnce) {
    for (const int count : {0, 1, 40}) {
        for (int i = 0; i < count; ++i) addFile("Savedata/Default" + std::to_string(i) + ".msn");
        addFile("Savedata/Player.sav");
        start();
        // Taken after start-up, so that its own reads are not counted.
        const std::uint64_t before = listing.reads;
        click(form->Label3);
        EXPECT_EQ(listing.reads - before, 1u) << count << " files";
        for (int i = 0; i < count; ++i) EXPECT_FALSE(exists("Savedata/Default" + std::to_string(i) + ".msn"));
        EXPECT_TRUE(exists("Savedata/Player.sav"));
        EXPECT_TRUE(backend.reports.empty());
    }
}

TEST_F(CleanupTest, ALinkIsDeletedAndWhatItPointsToIsNotTouched) {
    addFile("Precious.txt", "keep me");
    fs::create_symlink(home / "Precious.txt", home / "Savedata" / "Default2.msn");
    start();
    click(form->Label3);
    // The link's target still exists, as the next line shows, so this can only be false because
    // the link itself is gone.
    EXPECT_FALSE(exists("Savedata/Default2.msn"));
    EXPECT_TRUE(exists("Precious.txt"));
}

// Nothing matched at start-up, so each click has to read the folder afresh; the second round shows
// that this is not just true of the first click.
TEST_F(CleanupTest, FilesWrittenAfterStartupGoWithTheNextClick) {
    start();
    addFile("Savedata/Default.msn");
    click(form->Label3);
    EXPECT_FALSE(exists("Savedata/Default.msn"));
    addFile("Savedata/Default9.msn");
    click(form->Label3);
    EXPECT_FALSE(exists("Savedata/Default9.msn"));
}

TEST_F(CleanupTest, AReadOnlyFileStopsTheCleanupWhereItStands) {
    struct Case {
        std::string readOnly;
        std::vector<std::string> gone, stay;
    };
    // Files go in name order. With Default2 read-only, Default1 is already gone when the error
    // comes, and Default3 is never reached; with Default1 read-only, nothing goes.
    const Case cases[] = {
        {"Savedata/Default1.msn", {}, {"Savedata/Default1.msn", "Savedata/Default2.msn", "Savedata/Default3.msn"}},
        {"Savedata/Default2.msn", {"Savedata/Default1.msn"}, {"Savedata/Default2.msn", "Savedata/Default3.msn"}},
    };
    for (const Case& c : cases) {
        for (const char* f : {"Savedata/Default1.msn", "Savedata/Default2.msn", "Savedata/Default3.msn"}) addFile(f);
        makeReadOnly(c.readOnly);
        backend.reports.clear();
        start();
        click(form->Label3);
        ASSERT_EQ(backend.reports.size(), 1u);
        EXPECT_TRUE(isReport(backend.reports[0], 75, "Path/File access error"));
        for (const auto& f : c.gone) EXPECT_FALSE(exists(f)) << f;
        for (const auto& f : c.stay) EXPECT_TRUE(exists(f)) << f;
        // The error is reported and the window stays open.
        EXPECT_FALSE(form->ended());
        fs::permissions(home / c.readOnly, fs::perms::owner_write, fs::perm_options::add);
        // Clears away what stayed, so the next case begins with three fresh files.
        for (const auto& f : c.stay) fs::remove(home / f);
    }
}

TEST_F(CleanupTest, SavedataRemovedAfterStartupIsReportedAndNothingIsDeleted) {
    // A file that fits the pattern in the folder above: it would go if the cleanup fell back there
    // when Savedata is missing.
    addFile("Default.msn");
    start();
    fs::remove_all(home / "Savedata");
    click(form->Label3);
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 76));
    EXPECT_TRUE(exists("Default.msn"));
}

// A signed 16-bit count ends at 32767, so p0.exe to p32767.exe is one file too many.
TEST_F(CleanupTest, AStartupThatFailedEarlierStillReadiesTheListAndNothingElseGoes) {
    // More program files than a 16-bit count holds: discovery overflows.
    for (int i = 0; i < 32768; ++i) {
        std::string name = "p";  // appended, not joined with +: GCC 12 warns falsely of overlapping copies there
        name += std::to_string(i);
        name += ".exe";
        const int fd = ::open((home / name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    addFile("Savedata/config.ini");
    addFile("Savedata/Default1.msn");
    // Neither config.ini fits the pattern. Losing one would mean that the failed start-up had left
    // the list without its pattern or pointed at the wrong folder.
    addFile("config.ini");
    start();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].rfind("Run-time error '6':\n\nOverflow", 0), 0u) << backend.reports[0];
    click(form->Label3);
    // Still only the start-up's report: the cleanup itself ran without an error.
    EXPECT_EQ(backend.reports.size(), 1u);
    EXPECT_FALSE(exists("Savedata/Default1.msn"));
    EXPECT_TRUE(exists("Savedata/config.ini"));
    EXPECT_TRUE(exists("config.ini"));
}

TEST_F(CleanupTest, AListNeverPointedAtSavedataDeletesNothingAndSaysWhy) {
    // The window as made, before any start-up: its file list lists the current
    // directory, every file.
    addFile("Savedata/Default1.msn");
    addFile("Default2.msn");
    addFile("config.ini");
    form = std::make_unique<Form1>(backend);
    click(form->Label3);
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0].rfind("Run-time error '76':\n\nPath not found\n\n", 0), 0u) << backend.reports[0];
    EXPECT_NE(backend.reports[0].find("nothing was deleted"), std::string::npos) << backend.reports[0];
    // config.ini counts here too: an unprepared list has no pattern, so deleting whatever it lists
    // would take that file as well.
    for (const char* f : {"Savedata/Default1.msn", "Default2.msn", "config.ini"}) EXPECT_TRUE(exists(f)) << f;
}

// Which names may be used is the listing's rule (directory_listing.h); the
// cleanup checks each name again before it deletes, so that no listing that
// broke the rule could lead a deletion out of Savedata.
TEST_F(CleanupTest, ANameThatLeadsOutOfSavedataIsNeverDeletedWhateverTheListingHands) {
    // Hands on the real listing and adds one planted name, for Savedata only, so start-up sees the
    // other folders as they are.
    struct Planted final : platform::DirectoryListing {
        std::vector<std::string> list(const std::string& directory) override {
            std::vector<std::string> names = platform::DirectoryListing::system().list(directory);
            if (directory.ends_with("\\Savedata")) names.push_back(name);
            return names;
        }
        void check(const std::string& directory) override { platform::DirectoryListing::system().check(directory); }
        std::string name;
    };
    // Both names start with "Default" and end in ".msn", so they pass the pattern. From Savedata
    // they climb out of Default and then out of Savedata, ending at Keep.msn in the home folder;
    // the second tries the same with backslashes.
    for (const char* name : {"Default/../../Keep.msn", "Default\\..\\..\\Keep.msn"}) {
        addFile("Savedata/Default/Inner.txt");  // makes the name's first step a folder
        addFile("Savedata/Default1.msn");
        addFile("Keep.msn");
        backend.reports.clear();
        Planted planted;
        planted.name = name;
        form = std::make_unique<Form1>(backend, window::kForm1, planted);
        form->run();
        click(form->Label3);
        ASSERT_EQ(backend.reports.size(), 1u) << name;
        EXPECT_TRUE(isReport(backend.reports[0], 5)) << backend.reports[0];
        EXPECT_TRUE(exists("Keep.msn")) << name;
        // The form was given planted, which is local to this round, so it must go first.
        form.reset();
    }
}
