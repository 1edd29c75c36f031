// Captions are file names, which need not be UTF-8: what a broken sequence
// becomes, and that valid text passes through unchanged.

#include <gtest/gtest.h>

#include "platform/runtime/utf8.h"

using namespace platform;

TEST(Utf8, BrokenSequencesBecomeOneMarkEach) {
    struct Case {
        std::string bytes;
        std::string shown;
    };
    const std::string mark = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"Game", "Game"},
        {"ゲーム \xF0\x9F\x9A\x80", "ゲーム \xF0\x9F\x9A\x80"},
        {"Caf\xE9", "Caf" + mark},                 // Latin-1
        {"\xC0\xAF", mark + mark},                 // overlong
        {"\xE0\x80\xAF", mark + mark + mark},      // overlong in three bytes
        {"\xF0\x80\x80\xAF", mark + mark + mark + mark},  // overlong in four bytes
        {"\xED\xA0\x80", mark + mark + mark},      // a surrogate
        {"\xF4\x90\x80\x80", mark + mark + mark + mark},  // past U+10FFFF
        {"a\xE3\x82", "a" + mark},                 // cut short
        {"\xE3\x82z", mark + "z"},
    };
    for (const Case& c : cases) EXPECT_EQ(validUtf8(c.bytes), c.shown) << c.bytes;
}

TEST(Utf8, SurrogatesKeptWhereFileNamesNeedThem) {
    const std::string surrogate = "\xED\xA0\x80";
    std::size_t i = 0;
    EXPECT_EQ(decodeUtf8(surrogate, i, Surrogates::Kept), 0xD800u);
    EXPECT_EQ(i, 3u);
    i = 0;
    EXPECT_EQ(decodeUtf8(surrogate, i), kReplacementMark);
    EXPECT_EQ(i, 1u);
}
