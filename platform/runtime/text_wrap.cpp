/*
 * Splits text at line feeds into paragraphs and fills each line greedily, adding one word at a
 * time while the measured width still fits. The lines are views into the caller's text, not
 * copies, so that text must outlive them.
 */
#include "platform/runtime/text_wrap.h"

namespace platform {

namespace {

// Just past the word that follows `from`, and the spaces before it.
std::size_t wordEnd(std::string_view text, std::size_t from) {
    const std::size_t wordStart = text.find_first_not_of(' ', from);
    if (wordStart == std::string_view::npos) return text.size();
    const std::size_t end = text.find(' ', wordStart);
    return end == std::string_view::npos ? text.size() : end;
}

std::string_view withoutTrailingSpaces(std::string_view line) {
    const std::size_t last = line.find_last_not_of(' ');
    return line.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

void wrapParagraph(std::string_view paragraph, int width, const std::function<int(std::string_view)>& measure,
                   std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    do {
        // The first word always goes on the line, fitting or not.
        std::size_t end = wordEnd(paragraph, start);
        // With one unit per character and a width of 5, "aa bb cc" takes in bb at 5 and stops
        // before cc at 8, which starts the next line.
        while (end < paragraph.size()) {
            const std::size_t next = wordEnd(paragraph, end);
            if (measure(withoutTrailingSpaces(paragraph.substr(start, next - start))) > width) break;
            end = next;
        }
        lines.push_back(withoutTrailingSpaces(paragraph.substr(start, end - start)));
        // Nothing but spaces left means no further line; an empty paragraph has still given one
        // empty line, which keeps blank lines.
        start = paragraph.find_first_not_of(' ', end);
    } while (start != std::string_view::npos);
}

}  // namespace

std::vector<std::string_view> wrapWords(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        // A carriage return before the feed would otherwise be measured and returned as part of
        // the line.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrapParagraph(paragraph, width, measure, lines);
        if (feed == std::string_view::npos) return lines;
        start = feed + 1;
    }
}

}  // namespace platform
