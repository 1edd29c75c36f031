#include "platform/runtime/names.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace platform {

namespace {
unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}
}  // namespace

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold(x) == fold(y); });
}

// Sorting a large directory makes many comparisons of names that share long
// beginnings: equal bytes, which fold alike, are passed over eight at a time,
// and only bytes that differ are folded.
bool nameLess(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i < common) {
        if (i + 8 <= common && std::memcmp(a.data() + i, b.data() + i, 8) == 0) {
            i += 8;
            continue;
        }
        const unsigned char x = fold(a[i]), y = fold(b[i]);
        if (x != y) return x < y;
        ++i;
    }
    if (a.size() != b.size()) return a.size() < b.size();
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
            n = ++resumeName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace platform
