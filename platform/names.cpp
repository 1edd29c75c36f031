/*
 * Compares names and matches them against patterns through one folding of letter case, so sorting,
 * equality and matching agree on which letters are the same.
 */
#include "platform/names.h"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {
unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    // Only A to Z change; other bytes, those of UTF-8 among them, count as they are, whatever the
    // locale.
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

bool nameLess(std::string_view a, std::string_view b) {
    const auto folded = std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                                     [](char x, char y) { return fold(x) < fold(y); });
    if (folded || !equalIgnoringCase(a, b)) return folded;
    // Names equal but for case still need a fixed order: "README" comes before "readme".
    return a < b;
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative match with backtracking to the last '*': linear in practice and
    // never recursive, whatever a directory's names hold.
    std::size_t n = 0, p = 0;
    std::size_t starAt = std::string_view::npos, resumeName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeName = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            // The last star takes one more character: "a.exe.exe" against "*.exe" uses up the
            // pattern at index 5, then tries again from index 2.
            n = ++resumeName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace platform
