// Wrapping a label's caption into its box: each character is one unit wide here.

#include <gtest/gtest.h>

#include "platform/runtime/text_wrap.h"

// The widths are inclusive: at 7, "aaa bbb" fits exactly and only "ccc" moves down. At 28, the
// first line of the last case takes 26 units, and " from" would make it 31. A word wider than the
// box, or a box of width 0, still yields whole words, one per line.
TEST(TextWrap, BreaksAtSpacesAndDropsThemAtTheBreak) {
    struct Case {
        std::string_view text;
        int width;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"aaa    bbb", 5, {"aaa", "bbb"}},
        {"aaa bbb   ", 20, {"aaa bbb"}},
        {"  aaa", 20, {"  aaa"}},
        {"a verylongword b", 5, {"a", "verylongword", "b"}},
        {"aaa\nbbb", 20, {"aaa", "bbb"}},
        {"aaa\n\nbbb", 20, {"aaa", "", "bbb"}},
        {"aa bb", 0, {"aa", "bb"}},
        {R"(Delete "Default.msn" files from "Savedata")", 28, {R"(Delete "Default.msn" files)", R"(from "Savedata")"}},
    };
    const auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
    for (const Case& c : cases) EXPECT_EQ(platform::wrapWords(c.text, c.width, measure), c.lines) << c.text;
}

TEST(TextWrap, AWordTooWideIsBrokenWhereItMustBeAndNothingIsLost) {
    struct Case {
        std::string_view text;
        int width;
        std::vector<std::string_view> lines;
    };
    const Case cases[] = {
        // After a slash that keeps at least half the line; else where the line is full.
        {"/home/player/games/x", 10, {"/home/", "player/", "games/x"}},
        {"abcdefghijklmnop", 5, {"abcde", "fghij", "klmno", "p"}},
        {"a/bcdefghij", 6, {"a/bcde", "fghij"}},
        // The rest of a broken word goes on with the words after it.
        {"Path: C:\\Games\\Long\\Game.exe is gone", 12,
         {"Path:", "C:\\Games\\", "Long\\Game.", "exe is gone"}},
        {"aaa bbbbbbbbbb", 5, {"aaa", "bbbbb", "bbbbb"}},
        // Every line holds at least one character, however narrow.
        {"abc", 0, {"a", "b", "c"}},
        {"", 5, {""}},
    };
    const auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
    for (const Case& c : cases) EXPECT_EQ(platform::wrapBreakingWords(c.text, c.width, measure), c.lines) << c.text;
}

TEST(TextWrap, ALongPathInAnyScriptWrapsIntoLinesThatFitWholeCharacters) {
    // 300 characters with no space, Cyrillic, CJK and Arabic among them; one unit a character.
    std::string path = "/home/player/Игры/游戏/ألعاب/’–/";
    while (path.size() < 600) path += "folder_name_without_spaces/";
    const auto characters = [](std::string_view s) {
        int count = 0;
        for (const char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        return count;
    };
    for (const int width : {7, 40, 61}) {
        const std::vector<std::string_view> lines = platform::wrapBreakingWords(path, width, characters);
        std::string joined;
        for (const std::string_view line : lines) {
            EXPECT_LE(characters(line), width) << line;
            EXPECT_GT(characters(line), 0);
            // No character cut in two.
            EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << line;
            joined += line;
        }
        EXPECT_EQ(joined, path) << "width " << width;
    }
}

TEST(TextWrap, OnlyWordsTooWideGetLineFeedsAndNoCharacterIsLost) {
    struct Case {
        std::string_view text;
        int width;
        std::string_view broken;
    };
    const Case cases[] = {
        // Words that fit stay as they are, spaces and line breaks too.
        {"Run-time error '53':\r\n\r\nFile not found", 20, "Run-time error '53':\r\n\r\nFile not found"},
        {"", 5, ""},
        // A long path is broken after a separator where it keeps half the line.
        {"see C:\\Games\\Long\\Game.exe now", 12, "see C:\\Games\\\nLong\\Game.\nexe now"},
        {"\tabcdefghijkl\n", 5, "\tabcde\nfghij\nkl\n"},
        {"abcdefgh abcdefgh", 4, "abcd\nefgh abcd\nefgh"},
    };
    const auto measure = [](std::string_view s) { return static_cast<int>(s.size()); };
    for (const Case& c : cases) EXPECT_EQ(platform::breakLongWords(c.text, c.width, measure), c.broken) << c.text;

    // 300 characters with no space: each line fits, and the line feeds taken
    // out give the path again.
    std::string path = "Z:\\";
    while (path.size() < 300) path += "0123456789";
    path.resize(300);
    for (const int width : {1, 7, 61, 299, 300}) {
        const std::string broken = platform::breakLongWords(path, width, measure);
        std::string joined;
        std::size_t line = 0;
        for (const char c : broken) {
            if (c == '\n') {
                line = 0;
                continue;
            }
            joined += c;
            EXPECT_LE(++line, static_cast<std::size_t>(width)) << "width " << width;
        }
        EXPECT_EQ(joined, path) << "width " << width;
    }
}
