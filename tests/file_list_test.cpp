// File lists and paths on a real directory: what is listed, in which order, and
// how the launcher's '\' paths find files on a case-sensitive file system.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/runtime/directory_read_ahead.h"
#include "platform/runtime/file_list_box.h"
#include "platform/runtime/names.h"
#include "platform/runtime/native_path.h"
#include "platform/runtime/runtime_error.h"
#include "support/launcher_fixture.h"

using namespace platform;

TEST(Wildcard, MatchesWholeNameIgnoringCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"Game.exe", "*.exe", true},         {"GAME.EXE", "*.exe", true},
        {"Game.exe1", "*.exe", false},       {"Game.exe.bak", "*.exe", false},
        {"ProgManBack", "ProgManBack", true}, {"progmanback", "ProgManBack", true},
        {"ProgManBack.jpg", "ProgManBack", false}, {"Default.msn", "Default*.msn", true},
        {"DEFAULTX.MSN", "Default*.msn", true}, {"MyDefault.msn", "Default*.msn", false},
        {"Default1.msn.old", "Default*.msn", false}, {"Defaul.msn", "Default*.msn", false},
        {"a.b", "?.?", true},                {"ab.b", "?.?", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
        // A star before plain text, and a plain name: shorter names, the text
        // alone, letters beyond A to Z, which keep their case.
        {"exe", "*.exe", false},             {".EXE", "*.exe", true},
        {"Game", "*", true},                 {"ProgManBac", "ProgManBack", false},
        {"x.\xC3\x89", "*.\xC3\xA9", false},   {"\xC3\x89", "\xC3\xA9", false},
    };
    for (const Case& c : cases) EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST(Wildcard, OrdersByNameIgnoringCaseThenByBytes) {
    struct Case {
        std::vector<std::string> names;
        std::vector<std::string> sorted;
    };
    const Case cases[] = {
        {{"beta", "Alpha", "alpha", "ALPHA", "Gamma", "_x", "zeta"}, {"_x", "ALPHA", "Alpha", "alpha", "beta", "Gamma", "zeta"}},
        // Past eight bytes, where equal runs are passed over eight at a time: a
        // difference in case before or after such a run, or right at its end.
        {{"Readme Viewer.b", "README VIEWER.a", "readme viewer", "abcdefghZ", "abcdefgha", "ABCDEFGH1", "abcdefgh0"},
         {"abcdefgh0", "ABCDEFGH1", "abcdefgha", "abcdefghZ", "readme viewer", "README VIEWER.a", "Readme Viewer.b"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = c.names;
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return nameLess(a, b); });
        EXPECT_EQ(names, c.sorted);
        names = c.names;
        sortByName(names);
        EXPECT_EQ(names, c.sorted);
    }
}

// The fast sort against the comparison itself, on names that tie for their
// first sixteen bytes, fold alike, begin one another or differ only past the
// sixteenth byte, and bytes past ASCII.
TEST(Wildcard, SortsByNameInTheComparisonsOrder) {
    std::vector<std::string> names;
    const std::string stems[] = {"Prog", "prog", "PROG", "abcdefghijklmnop", "ABCDEFGHIJKLMNOP", "abcdefghijklmno",
                                 "abcdefghijklmnopq", "abcdefghijklmnopQ", "Zed", "\xc3\xa9t\xc3\xa9", "_", "~a", "a"};
    for (const std::string& stem : stems) {
        for (const char* tail : {"", ".exe", ".EXE", "1", "10", "2.exe", "A", "a", "\x7f", "\xff"}) names.push_back(stem + tail);
    }
    // And as many again as a large directory holds, which are sorted in halves.
    for (std::size_t i = 0, made = names.size(); names.size() < 10000; ++i)
        names.push_back(names[(i * 7919) % made] + std::to_string(i % 97) + (i % 2 ? "X" : "x"));
    for (const std::size_t count : {std::size_t{130}, names.size()}) {
        std::vector<std::string> some(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(count));
        std::vector<std::string> expected = some;
        std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) { return nameLess(a, b); });
        sortByName(some);
        EXPECT_EQ(some, expected) << count << " names";
    }
}

class FileListTest : public LauncherTest {};

namespace {
std::vector<std::string> namesOf(FileListBox& list) {
    std::vector<std::string> names;
    for (Integer i = 0; i < list.ListCount(); ++i) names.push_back(list.List(i));
    return names;
}
}  // namespace

TEST_F(FileListTest, ListsMatchingRegularFilesOnlySorted) {
    for (const char* name : {"b.exe", "A.EXE", "c.exe", "Game.exe1", ".hidden.exe", "back\\slash.exe", "readme.txt"})
        addFile(name);
    fs::create_directory(home / "Folder.exe");
    ::mkfifo((home / "pipe.exe").c_str(), 0644);
    fs::create_symlink(home / "c.exe", home / "link.exe");
    fs::create_directory_symlink(home / "Folder.exe", home / "dirlink.exe");
    fs::create_symlink(home / "nowhere", home / "dangling.exe");

    FileListBox list;
    list.setPath(home.string());
    list.setPattern("*.exe");
    std::vector<std::string> listed;
    for (Integer i = 0; i < list.ListCount(); ++i) listed.push_back(list.List(i));
    EXPECT_EQ(listed, (std::vector<std::string>{"A.EXE", "b.exe", "c.exe", "link.exe"}));
}

TEST_F(FileListTest, MissingDirectoryRaisesPathNotFoundAndKeepsThePath) {
    FileListBox list;
    const std::string missing = home.string() + "\\Nowhere";
    try {
        list.setPath(missing);
        FAIL() << "no error raised";
    } catch (const RuntimeError& error) {
        EXPECT_EQ(error.number(), 76);
    }
    EXPECT_EQ(list.Path(), missing);
    fs::create_directory(home / "Nowhere");
    addFile("Nowhere/found.txt");
    list.setPattern("*.txt");
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "found.txt");
}

TEST_F(FileListTest, RefreshSeesFilesAddedAndRemoved) {
    FileListBox list;
    list.setPath(home.string());
    list.setPattern("*.msn");
    EXPECT_EQ(list.ListCount(), 0);
    addFile("one.msn");
    EXPECT_EQ(list.ListCount(), 0);  // only a re-read sees it
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 1);
    fs::remove(home / "one.msn");
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 0);
}

// A path, a pattern and a Refresh read the directory once; a new pattern then
// picks from what was read, and only a Refresh reads again.
TEST_F(FileListTest, ReadsItsDirectoryOnceForAPathAPatternAndARefresh) {
    for (const char* name : {"b.exe", "A.EXE", "ProgManBack", "notes.txt"}) addFile(name);
    CountingListing counted;
    FileListBox list(counted);
    list.setPath(home.string());
    list.setPattern("ProgManBack");
    list.Refresh();
    ASSERT_EQ(list.ListCount(), 1);
    EXPECT_EQ(list.List(0), "ProgManBack");
    addFile("c.exe");
    list.setPattern("*.exe");
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A.EXE", "b.exe"}));
    EXPECT_EQ(counted.reads, 1u);
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(counted.reads, 2u);
}

TEST_F(FileListTest, DroppingTheFirstEntryLeavesTheRestInOrder) {
    for (const char* name : {"Default3.msn", "Default1.msn", "Default2.msn"}) addFile(name);
    FileListBox list;
    list.setPath(home.string());
    list.setPattern("Default*.msn");
    std::vector<std::string> seen;
    while (list.ListCount() > 0) {
        seen.push_back(list.List(0));
        list.dropFirst();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Default1.msn", "Default2.msn", "Default3.msn"}));
    list.dropFirst();  // nothing left: nothing happens
    EXPECT_EQ(list.ListCount(), 0);
    list.setPattern("*.msn");  // a new pattern picks from the whole read again
    EXPECT_EQ(list.ListCount(), 3);
}

// What was read ahead goes to the first read of that very path, once: a list
// of another path reads its own names, and a later list of the path its own
// again. A read ahead that failed leaves the failure to the list's own read.
TEST_F(FileListTest, AReadAheadIsTakenByTheFirstReadOfItsPathOnly) {
    addFile("one.exe");
    addFile("Savedata/Default.msn");
    CountingListing counted;
    DirectoryReadAhead ahead(home.string(), counted);
    FileListBox other(ahead);
    other.setPath(home.string() + "\\Savedata");
    EXPECT_EQ(namesOf(other), (std::vector<std::string>{"Default.msn"})) << "another path: read as ever";
    FileListBox list(ahead);
    list.setPath(home.string());
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"one.exe"}));
    EXPECT_EQ(counted.reads, 2u) << "the read ahead, and the other path's";
    addFile("two.exe");
    FileListBox later(ahead);
    later.setPath(home.string());
    EXPECT_EQ(namesOf(later), (std::vector<std::string>{"one.exe", "two.exe"})) << "taken once only";
    list.Refresh();
    EXPECT_EQ(namesOf(list), (std::vector<std::string>{"one.exe", "two.exe"}));
    EXPECT_EQ(counted.reads, 4u);

    // A read ahead that fails leaves the directory to the list's own read,
    // which raises the failure, or reads what is there by then.
    struct FailsOnce final : DirectoryListing {
        std::vector<std::string> list(const std::string& directory) override {
            if (!failed.exchange(true)) throw errors::pathNotFound(directory);
            return DirectoryListing::system().list(directory);
        }
        void check(const std::string& directory) override { DirectoryListing::system().check(directory); }
        std::atomic<bool> failed{false};
    } failsOnce;
    DirectoryReadAhead failed(home.string() + "\\Savedata", failsOnce);
    FileListBox failing(failed);
    failing.setPath(home.string() + "\\Savedata");
    EXPECT_EQ(namesOf(failing), (std::vector<std::string>{"Default.msn"}));
    EXPECT_TRUE(failsOnce.failed);
}

TEST_F(FileListTest, LauncherPathsResolveOnThisFileSystem) {
    addFile("Savedata/Default.msn");
    addFile("GAME.EXE");
    addFile("lower/inner.txt");
    addFile("Twin");
    addFile("twin");
    const std::string h = home.string();
    struct Case {
        std::string runtimePath;
        fs::path expected;
    };
    const Case cases[] = {
        {h + "\\Savedata\\Default.msn", home / "Savedata" / "Default.msn"},
        {h + "\\SAVEDATA\\default.MSN", home / "Savedata" / "Default.msn"},
        {h + "\\GAME.exe", home / "GAME.EXE"},
        {h + "\\LOWER\\Inner.txt", home / "lower" / "inner.txt"},
        {h + "\\\\Savedata", home / "Savedata"},  // a doubled separator, as from a root directory
        {h + "\\TWIN", home / "Twin"},            // the first match in byte order
        {h + "\\twin", home / "twin"},            // an exact spelling always wins
        {h + "\\Missing\\Default.msn", home / "Missing" / "Default.msn"},
    };
    for (const Case& c : cases) EXPECT_EQ(fs::path(nativePath(c.runtimePath)), c.expected) << c.runtimePath;
}
