#pragma once
// What the report that no text can be drawn says: what was looked for, where,
// and what to install; and the same report wrapped for a message box, which
// would otherwise be as wide as its longest line.

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the text looked for its fonts.
struct FontSearch {
    // The font configuration file read, or none when none could be read.
    std::optional<std::string> configuration;
    // The font folders that configuration names.
    std::vector<std::string> configurationFolders;
    // The desktop's usual font folders, looked in when the configuration found no font.
    std::vector<std::string> usualFolders;
};

// Why there is no font, on one line: the faces looked for, in order, and where.
std::string noFontFound(std::span<const std::string> faces, const FontSearch& search);

// Why there is no font when the font set-up has not finished within `limit`.
std::string fontSetUpTooLong(std::chrono::seconds limit);

// The text broken into lines of at most `columns` characters, at spaces where
// it can be, else after a slash or a comma, else anywhere; line feeds kept.
std::string wrappedForBox(std::string_view text, int columns);

// How many characters a line of a message box may hold on a screen this many
// pixels wide, the box's margins left.
int boxColumns(int screenWidth);

}  // namespace platform
