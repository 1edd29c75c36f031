#include "platform/desktop/linux/text/no_font_report.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/text_wrap.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

// A list of folders is cut short after this many.
constexpr std::size_t kFoldersShown = 6;

// One font package that brings a sans serif face, on each common family of systems.
constexpr std::string_view kInstallHint =
    "Install a font package: fonts-dejavu-core (Debian, Ubuntu), ttf-dejavu (Arch) or dejavu-sans-fonts (Fedora).";

// Paths and variables come from the environment: no byte of theirs may break
// the report's line or forge another.
std::string printable(std::string_view text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        shown += byte < 0x20 || byte == 0x7f ? '?' : c;
    }
    return shown;
}

std::string listed(std::span<const std::string> folders) {
    std::string text;
    for (std::size_t i = 0; i < folders.size() && i < kFoldersShown; ++i) text += (i == 0 ? "" : ", ") + printable(folders[i]);
    if (folders.size() > kFoldersShown) text += " and " + std::to_string(folders.size() - kFoldersShown) + " more";
    return text;
}

std::size_t codePoints(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) decodeUtf8(text, i);
    return count;
}

// The byte length of the first `count` code points.
std::size_t bytesOf(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < text.size(); ++n) decodeUtf8(text, i);
    return i;
}

// A line longer than `columns` (one word, such as a long path), broken after
// its last slash or comma that fits, else at `columns`.
void breakLongLine(std::string_view line, std::size_t columns, std::string& out) {
    while (codePoints(line) > columns) {
        const std::size_t fits = bytesOf(line, columns);
        std::size_t cut = line.substr(0, fits).find_last_of("/,");
        cut = cut == std::string_view::npos || cut == 0 ? fits : cut + 1;
        out.append(line.substr(0, cut));
        out += '\n';
        line.remove_prefix(cut);
    }
    out.append(line);
}

}  // namespace

std::string noFontFound(std::span<const std::string> faces, const FontSearch& search) {
    std::string text = "Looked for the face";
    for (std::size_t i = 0; i < faces.size(); ++i) text += std::string(i == 0 ? " \"" : ", \"") + printable(faces[i]) + '"';
    text += faces.empty() ? " of any name" : " or any other";
    if (!search.configuration) {
        text += ", but no font configuration could be read";
    } else if (search.configurationFolders.empty()) {
        text += " with the font configuration " + printable(*search.configuration) + ", which names no font folder";
    } else {
        text += " with the font configuration " + printable(*search.configuration) + ", which found no font in " +
                listed(search.configurationFolders);
    }
    if (!search.usualFolders.empty()) text += ", and in " + listed(search.usualFolders) + ", which hold none either";
    return text + ". " + std::string(kInstallHint);
}

std::string fontSetUpTooLong(std::chrono::seconds limit) {
    const char* named = std::getenv("FONTCONFIG_FILE");
    const std::string configuration =
        named != nullptr ? "(FONTCONFIG_FILE=\"" + printable(named) + "\")" : "(the system's, in /etc/fonts)";
    return "The font set-up did not finish within " + std::to_string(limit.count()) +
           " s: the font configuration " + configuration +
           " or a font file it names does not give its bytes, as a pipe, a device or a drive that does not answer "
           "would not. Check the files the font configuration names.";
}

std::string wrappedForBox(std::string_view text, int columns) {
    const auto width = static_cast<std::size_t>(std::max(columns, 1));
    std::string out;
    const auto measure = [](std::string_view line) { return static_cast<int>(codePoints(line)); };
    for (const std::string_view line : wrapWords(text, static_cast<int>(width), measure)) {
        if (!out.empty()) out += '\n';
        breakLongLine(line, width, out);
    }
    return out;
}

// The system's box draws about eight pixels a character, within margins of
// about fifty on each side.
int boxColumns(int screenWidth) { return std::clamp((screenWidth - 100) / 9, 30, 72); }

}  // namespace platform
