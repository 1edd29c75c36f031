// The report that no text can be drawn: what it names, and how it is wrapped
// for the system's message box.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/desktop/linux/text/no_font_report.h"

using namespace platform;

namespace {

// Handed to each noFontFound call here; the report has to name all three.
const std::vector<std::string> kFaces{"MS Sans Serif", "Microsoft Sans Serif", "Arial"};

// Splits at each line feed and keeps empty pieces, so "x\n\ny" gives "x", "" and "y". The wrapping
// test relies on that empty piece to see that paragraphs stay apart.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        lines.push_back(text.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) return lines;
        start = feed + 1;
    }
}

// Wrapping may turn a space into a line feed or add one within a long word. With both characters
// dropped, the texts before and after wrapping must be equal, or something was lost.
std::string withoutBlanks(const std::string& text) {
    std::string kept;
    for (const char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

}  // namespace

TEST(NoFontReport, NamesWhatWasLookedForWhereAndWhatToInstall) {
    const std::vector<std::string> usual{"/home/p/.local/share/fonts", "/usr/share/fonts"};
    // The parts in said must appear in the report and those in unsaid must not; the second list
    // keeps the wording of one case out of another.
    struct Case {
        const char* what;
        FontSearch search;
        std::vector<std::string> said;
        std::vector<std::string> unsaid;
    };
    // An empty folder list is worded by whether a configuration was read: "names no font folder"
    // needs one. Of nine folders six are named, then "and 3 more". A line feed or escape byte in a
    // path is shown as '?', and no line feed may stand anywhere in that row's report.
    const Case cases[] = {
        {"a configuration whose folders hold no font",
         {"/etc/fonts/fonts.conf", {"/usr/share/fonts", "/usr/local/share/fonts"}, usual},
         {"/etc/fonts/fonts.conf", "found no font in /usr/share/fonts, /usr/local/share/fonts",
          "/home/p/.local/share/fonts", "hold none"},
         {"names no"}},
        {"a configuration that names no folder", {"/tmp/empty.conf", {}, usual}, {"/tmp/empty.conf", "names no font folder"}, {}},
        {"no configuration read", {std::nullopt, {}, usual}, {"no font configuration could be read"}, {"names no"}},
        {"many folders", {"/c", {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}, {}}, {"/6 and 3 more"}, {"/7"}},
        {"control bytes in a path", {"/etc/fonts\n/x\x1b[31m", {}, {}}, {"/etc/fonts?/x?[31m"}, {"\n", "\x1b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string report = noFontFound(kFaces, c.search);
        // Searched with its quotation marks, so a bare mention of the face is not enough.
        for (const std::string& face : kFaces) EXPECT_NE(report.find('"' + face + '"'), std::string::npos) << report;
        EXPECT_NE(report.find("fonts-dejavu-core"), std::string::npos) << report;
        EXPECT_NE(report.find("ttf-dejavu"), std::string::npos) << report;
        EXPECT_NE(report.find("dejavu-sans-fonts"), std::string::npos) << report;
        for (const std::string& part : c.said) EXPECT_NE(report.find(part), std::string::npos) << part << " in " << report;
        for (const std::string& part : c.unsaid) EXPECT_EQ(report.find(part), std::string::npos) << part << " in " << report;
    }
}

TEST(NoFontReport, AFontSetUpTooLongNamesTheConfigurationItRead) {
    ::setenv("FONTCONFIG_FILE", "/tmp/a\npipe", 1);
    // The variable is still set during this call, so its value is quoted with '?' for the line
    // feed. The second call comes after it is unset and must name /etc/fonts instead.
    const std::string named = fontSetUpTooLong(std::chrono::seconds{5});
    ::unsetenv("FONTCONFIG_FILE");
    const std::string system = fontSetUpTooLong(std::chrono::seconds{5});
    EXPECT_NE(named.find("within 5 s"), std::string::npos) << named;
    EXPECT_NE(named.find("FONTCONFIG_FILE=\"/tmp/a?pipe\""), std::string::npos) << named;
    EXPECT_NE(system.find("/etc/fonts"), std::string::npos) << system;
}

TEST(NoFontReport, WrappedForTheBoxNoLineIsLongerThanItsColumnsAndNothingIsLost) {
    // The long path has 71 characters and no space, so at 30 and 45 columns it has to be broken
    // within the word.
    const std::string report =
        "~OXRProgMan: no font to draw text with.\n\n" +
        noFontFound(kFaces, {"/etc/fonts/fonts.conf",
                             {"/a/very/long/path/that/holds/no/space/at/all/and/goes/on/for/ever/fonts"},
                             {"/home/player/.local/share/fonts", "/usr/share/fonts"}});
    struct Case {
        int columns;
    };
    for (const Case c : {Case{30}, Case{45}, Case{72}}) {
        SCOPED_TRACE(c.columns);
        const std::string wrapped = wrappedForBox(report, c.columns);
        const std::vector<std::string> lines = linesOf(wrapped);
        for (const std::string& line : lines) EXPECT_LE(line.size(), static_cast<std::size_t>(c.columns)) << line;
        EXPECT_NE(std::find(lines.begin(), lines.end(), ""), lines.end()) << "the paragraphs stay apart";
        EXPECT_EQ(withoutBlanks(wrapped), withoutBlanks(report));
        // A line breaks at a space, or within a word (a long path) only after a
        // slash or a comma.
        for (std::size_t w = 0, r = 0; w < wrapped.size() && r < report.size();) {
            // Walks both texts together. At a break that replaced a space, the report's space is
            // skipped first, then the added line feed is checked against it.
            if (wrapped[w] == report[r]) {
                ++w, ++r;
            } else if (report[r] == ' ') {
                ++r;
            } else {
                ASSERT_EQ(wrapped[w], '\n') << wrapped;
                // Guards both look-backs below: w first moves only together with r, so r is above
                // 0 too.
                ASSERT_GT(w, 0u);
                EXPECT_TRUE(wrapped[w - 1] == '/' || wrapped[w - 1] == ',' || report[r - 1] == ' ')
                    << "broken within a word at " << wrapped.substr(0, w);
                ++w;
            }
        }
    }
    // Crafted lines, each at and past its bound.
    struct Row {
        const char* text;
        int columns;
        const char* wrapped;
    };
    // A line exactly at its bound stays whole. "/aa/bb/cc" at 5 breaks after its second slash,
    // while "/abcdef" at 3 is cut at the bound, not after its leading slash.
    const Row rows[] = {
        {"abcde", 5, "abcde"},
        {"abcdef", 5, "abcde\nf"},
        {"abcdefghijk", 5, "abcde\nfghij\nk"},
        {"/aa/bb/cc", 5, "/aa/\nbb/cc"},
        {"a,b,cdefg", 4, "a,b,\ncdef\ng"},
        {"/abcdef", 3, "/ab\ncde\nf"},
        {"one two three", 7, "one two\nthree"},
        {"x\n\ny", 10, "x\n\ny"},
    };
    for (const Row& row : rows) EXPECT_EQ(wrappedForBox(row.text, row.columns), row.wrapped) << row.text;
    // Wrapping counts characters, not bytes.
    EXPECT_EQ(wrappedForBox("\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9", 7), "\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9");
    // Each accented letter is two bytes: the text is 7 characters but 13 bytes, so it fits 7
    // columns and breaks at its space for 6.
    EXPECT_EQ(wrappedForBox("\xc3\xa9\xc3\xa9\xc3\xa9 \xc3\xa9\xc3\xa9\xc3\xa9", 6), "\xc3\xa9\xc3\xa9\xc3\xa9\n\xc3\xa9\xc3\xa9\xc3\xa9");
}

TEST(NoFontReport, TheBoxFitsTheScreen) {
    struct Case {
        int screenWidth;
        int columns;
    };
    // From 320 to 640 the columns double with the width; at 1280 that rate would give 120, but 72
    // is the most.
    for (const Case c : {Case{320, 30}, Case{640, 60}, Case{1280, 72}, Case{3840, 72}}) {
        EXPECT_EQ(boxColumns(c.screenWidth), c.columns) << c.screenWidth;
    }
}
