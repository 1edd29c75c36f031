#include "platform/runtime/text_wrap.h"

#include <algorithm>

#include "platform/runtime/utf8.h"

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

// Puts on one line the text from `start` up to `end`, fitting or not, and the
// words after it that fit too; returns where the next line starts (npos past
// the last word).
std::size_t takeLine(std::string_view paragraph, std::size_t start, std::size_t end, int width,
                     const std::function<int(std::string_view)>& measure, std::vector<std::string_view>& lines) {
    while (end < paragraph.size()) {
        const std::size_t next = wordEnd(paragraph, end);
        if (measure(withoutTrailingSpaces(paragraph.substr(start, next - start))) > width) break;
        end = next;
    }
    lines.push_back(withoutTrailingSpaces(paragraph.substr(start, end - start)));
    return paragraph.find_first_not_of(' ', end);
}

void wrapParagraph(std::string_view paragraph, int width, const std::function<int(std::string_view)>& measure,
                   std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    do {
        // The first word always goes on the line, fitting or not.
        start = takeLine(paragraph, start, wordEnd(paragraph, start), width, measure, lines);
    } while (start != std::string_view::npos);
}

// Where a word too wide for a line is broken: after the longest run of whole
// characters that fits, or a little before, just after a character a path or a
// number is read across.
std::size_t breakInWord(std::string_view word, int width, const std::function<int(std::string_view)>& measure) {
    std::vector<std::size_t> ends;  // just past each character
    for (std::size_t i = 0; i < word.size();) {
        decodeUtf8(word, i);
        ends.push_back(i);
    }
    // The widths of a word's beginnings grow with their length: the longest
    // that fits is found by halving.
    std::size_t low = 0, high = ends.size();  // ends[low - 1] fits; ends[high] does not
    while (low < high) {
        const std::size_t middle = (low + high + 1) / 2;
        if (measure(word.substr(0, ends[middle - 1])) <= width) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    if (low == 0) return ends.front();
    const std::size_t fits = ends[low - 1];
    const std::size_t mark = word.substr(0, fits).find_last_of("/\\-_.,");
    if (mark != std::string_view::npos && mark + 1 >= fits / 2 && mark + 1 < word.size()) return mark + 1;
    return fits;
}

void wrapParagraphBreakingWords(std::string_view paragraph, int width,
                                const std::function<int(std::string_view)>& measure,
                                std::vector<std::string_view>& lines) {
    std::size_t start = 0;
    do {
        const std::size_t end = wordEnd(paragraph, start);
        const std::size_t wordStart = std::min(paragraph.find_first_not_of(' ', start), end);
        if (measure(withoutTrailingSpaces(paragraph.substr(start, end - start))) > width) {
            // The spaces before the word stay with it, as on any first line.
            const std::size_t cut = wordStart + breakInWord(paragraph.substr(wordStart, end - wordStart),
                                                            width - measure(paragraph.substr(start, wordStart - start)),
                                                            measure);
            if (cut < end) {
                lines.push_back(paragraph.substr(start, cut - start));
                start = cut;
                continue;
            }
        }
        start = takeLine(paragraph, start, end, width, measure, lines);
    } while (start != std::string_view::npos && start < paragraph.size());
}

template <typename WrapParagraph>
std::vector<std::string_view> wrapEachParagraph(std::string_view text, WrapParagraph&& wrapParagraph) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t feed = text.find('\n', start);
        std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        wrapParagraph(paragraph, lines);
        if (feed == std::string_view::npos) return lines;
        start = feed + 1;
    }
}

}  // namespace

std::vector<std::string_view> wrapBreakingWords(std::string_view text, int width,
                                                const std::function<int(std::string_view)>& measure) {
    return wrapEachParagraph(text, [&](std::string_view paragraph, std::vector<std::string_view>& lines) {
        wrapParagraphBreakingWords(paragraph, width, measure, lines);
    });
}

std::vector<std::string_view> wrapWords(std::string_view text, int width,
                                        const std::function<int(std::string_view)>& measure) {
    return wrapEachParagraph(text, [&](std::string_view paragraph, std::vector<std::string_view>& lines) {
        wrapParagraph(paragraph, width, measure, lines);
    });
}

std::string breakLongWords(std::string_view text, int width, const std::function<int(std::string_view)>& measure) {
    constexpr std::string_view kBetweenWords = " \t\r\n";
    std::string broken;
    broken.reserve(text.size());
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t wordStart = std::min(text.find_first_not_of(kBetweenWords, start), text.size());
        broken.append(text.substr(start, wordStart - start));
        const std::size_t end = std::min(text.find_first_of(kBetweenWords, wordStart), text.size());
        const std::string_view word = text.substr(wordStart, end - wordStart);
        if (!word.empty() && measure(word) > width) {
            const std::vector<std::string_view> pieces = wrapBreakingWords(word, width, measure);
            for (std::size_t i = 0; i < pieces.size(); ++i) {
                if (i > 0) broken += '\n';
                broken.append(pieces[i]);
            }
        } else {
            broken.append(word);
        }
        start = end;
    }
    return broken;
}

}  // namespace platform
