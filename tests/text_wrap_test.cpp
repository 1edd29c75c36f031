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
