// Start-up on real game directories: which programs are found, how their labels
// come out, the replacement background and the default mission list.

#include <gtest/gtest.h>

#include "support/launcher_fixture.h"

class StartupTest : public LauncherTest {};

TEST_F(StartupTest, DiscoversProgramsInListOrderWithoutTheLaunchersOwn) {
    struct Case {
        std::vector<std::string> files;
        std::vector<std::string> expected;
    };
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
        EXPECT_EQ(form->Label1.Count(), std::max<platform::Integer>(1, form->List1.ListCount()));
        for (platform::Integer i = 0; i < form->List1.ListCount(); ++i) {
            EXPECT_TRUE(form->Label1(i).Visible());
            EXPECT_EQ(form->Label1(i).ForeColor(), 0x00FFFFFFu);
        }
        EXPECT_EQ(form->Label1(0).Visible(), !c.expected.empty()) << "element 0 stays hidden without programs";
        EXPECT_TRUE(backend.reports.empty());
        EXPECT_TRUE(backend.shown);
        for (const auto& f : c.files) fs::remove(home / f);
    }
}

TEST_F(StartupTest, LeavesOutFoldersHiddenFilesAndNamesNoFileCanHave) {
    addFile("Game.exe");
    addFile(".Hidden.exe");
    addFile("evil\\..\\..\\x.exe");
    fs::create_directory(home / "Tools.exe");
    start();
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
}

TEST_F(StartupTest, HomeDirectoryIsTheCurrentDirectory) {
    start();
    EXPECT_EQ(fs::path(form->Mydir), home);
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
    EXPECT_EQ(form->Picture()->size(), (platform::PixelSize{1280, 1024}));
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));
    EXPECT_TRUE(backend.shown);
}

TEST_F(StartupTest, MissingSavedataIsReportedAndTheCleanupWorksOnceItExists) {
    fs::remove(home / "Savedata");
    addProgram("Game.exe");
    start();
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_TRUE(isReport(backend.reports[0], 76, "Path not found"));
    EXPECT_TRUE(backend.shown);
    EXPECT_EQ(programLabelCaptions(), (std::vector<std::string>{"Game"}));

    click(form->Label3);
    EXPECT_EQ(backend.reports.size(), 2u);
    EXPECT_TRUE(isReport(backend.reports[1], 76));

    addFile("Savedata/Default.msn");
    addFile("Savedata/Keep.msn");
    click(form->Label3);
    EXPECT_EQ(backend.reports.size(), 2u);
    EXPECT_FALSE(exists("Savedata/Default.msn"));
    EXPECT_TRUE(exists("Savedata/Keep.msn"));
}
