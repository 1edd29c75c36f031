#include "platform/runtime/names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>

namespace platform {

namespace {
constexpr std::size_t kSortedInHalvesFrom = 8192;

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

void sortByName(std::vector<std::string>& names) {
    // Each name folded once, into one buffer; its first sixteen folded bytes
    // also go into its key as two numbers, most significant byte first, with
    // zeros past its end (no name holds a zero byte). Numbers compare as the
    // bytes would, and shorter first where one name begins the other, so
    // most comparisons never look at the names.
    std::size_t total = 0;
    for (const std::string& name : names) total += name.size();
    std::string folded(total, '\0');
    struct Key {
        std::uint64_t head[2];
        std::size_t offset, index;  // the folded name in `folded`, the name in `names`
    };
    std::vector<Key> keys(names.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        char* into = folded.data() + offset;
        for (std::size_t b = 0; b < name.size(); ++b) into[b] = static_cast<char>(fold(name[b]));
        unsigned char head[16] = {};
        std::memcpy(head, into, std::min<std::size_t>(name.size(), 16));
        Key& key = keys[i];
        key = {{0, 0}, offset, i};
        for (std::size_t b = 0; b < 16; ++b) key.head[b / 8] = (key.head[b / 8] << 8) | head[b];
        offset += name.size();
    }
    const auto rest = [&](const Key& key) {
        const std::size_t length = names[key.index].size();
        return length <= 16 ? std::string_view{} : std::string_view(folded.data() + key.offset + 16, length - 16);
    };
    const auto less = [&](const Key& a, const Key& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        if (const int order = rest(a).compare(rest(b)); order != 0) return order < 0;
        // Names that fold alike, in their own byte order.
        return names[a.index] < names[b.index];
    };
    // A directory of many thousand files is sorted in two halves at once, then merged.
    std::thread otherHalf;
    const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(keys.size() / 2);
    if (keys.size() >= kSortedInHalvesFrom) {
        try {
            otherHalf = std::thread([&] { std::sort(keys.begin(), middle, less); });
        } catch (const std::system_error&) {
            // No thread: sorted whole.
        }
    }
    if (otherHalf.joinable()) {
        std::sort(middle, keys.end(), less);
        otherHalf.join();
        std::inplace_merge(keys.begin(), middle, keys.end(), less);
    } else {
        std::sort(keys.begin(), keys.end(), less);
    }
    std::vector<std::string> sorted;
    sorted.reserve(names.size());
    for (const Key& key : keys) sorted.push_back(std::move(names[key.index]));
    names = std::move(sorted);
}

bool matchesPattern(std::string_view name, std::string_view pattern) {
    // A plain name and a star before plain text ("*.exe") are most patterns,
    // and are matched without the general loop.
    const auto wildFrom = [pattern](std::size_t from) {
        while (from < pattern.size() && pattern[from] != '*' && pattern[from] != '?') ++from;
        return from;
    };
    const std::size_t wild = wildFrom(0);
    if (wild == pattern.size()) return equalIgnoringCase(name, pattern);
    if (wild == 0 && pattern[0] == '*' && wildFrom(1) == pattern.size()) {
        const std::string_view end = pattern.substr(1);
        return name.size() >= end.size() && equalIgnoringCase(name.substr(name.size() - end.size()), end);
    }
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
