#include "platform/runtime/names.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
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
    if (std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return nameLess(a, b); }))
        return;
    // Each name folded once, into one buffer; its first sixteen folded bytes
    // also go into its key as two numbers, most significant byte first, with
    // zeros past its end (no name holds a zero byte). Numbers compare as the
    // bytes would, and shorter first where one name begins the other, so
    // most comparisons never look at the names.
    const std::size_t count = names.size();
    const std::size_t middle = count / 2;
    std::size_t total = 0, middleOffset = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i == middle) middleOffset = total;
        total += names[i].size();
    }
    const auto folded = std::make_unique_for_overwrite<char[]>(total);
    struct Key {
        std::uint64_t head[2];
        std::size_t offset, index;  // the folded name in `folded`, the name in `names`
    };
    const auto keys = std::make_unique_for_overwrite<Key[]>(count);
    // The keys of names [from, to), whose folded bytes begin at `offset`.
    const auto makeKeys = [&](std::size_t from, std::size_t to, std::size_t offset) {
        for (std::size_t i = from; i < to; ++i) {
            const std::string& name = names[i];
            char* into = folded.get() + offset;
            for (std::size_t b = 0; b < name.size(); ++b) into[b] = static_cast<char>(fold(name[b]));
            std::uint64_t head[2] = {0, 0};
            for (std::size_t b = 0; b < 16; ++b) {
                const std::uint64_t byte = b < name.size() ? static_cast<unsigned char>(into[b]) : 0;
                head[b / 8] = (head[b / 8] << 8) | byte;
            }
            keys[i] = {{head[0], head[1]}, offset, i};
            offset += name.size();
        }
    };
    const auto rest = [&](const Key& key) {
        const std::size_t length = names[key.index].size();
        return length <= 16 ? std::string_view{} : std::string_view(folded.get() + key.offset + 16, length - 16);
    };
    const auto less = [&](const Key& a, const Key& b) {
        if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
        if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
        if (const int order = rest(a).compare(rest(b)); order != 0) return order < 0;
        // Names that fold alike, in their own byte order.
        return names[a.index] < names[b.index];
    };
    const auto sortPart = [&](std::size_t from, std::size_t to, std::size_t offset) {
        makeKeys(from, to, offset);
        std::sort(keys.get() + from, keys.get() + to, less);
    };
    // A directory of many thousand files is keyed and sorted in two halves at
    // once, then merged.
    std::thread otherHalf;
    if (count >= kSortedInHalvesFrom) {
        try {
            otherHalf = std::thread([&] { sortPart(0, middle, 0); });
        } catch (const std::system_error&) {
            // No thread: sorted whole.
        }
    }
    if (otherHalf.joinable()) {
        sortPart(middle, count, middleOffset);
        otherHalf.join();
        std::inplace_merge(keys.get(), keys.get() + middle, keys.get() + count, less);
    } else {
        sortPart(0, count, 0);
    }
    // Each name moved once, straight to its place, along the cycles of the
    // order found: keys[i].index is the name that goes to place i.
    constexpr std::size_t kPlaced = SIZE_MAX;
    for (std::size_t i = 0; i < count; ++i) {
        if (keys[i].index == kPlaced) continue;
        std::string held = std::move(names[i]);
        std::size_t place = i;
        while (keys[place].index != i) {
            const std::size_t from = keys[place].index;
            names[place] = std::move(names[from]);
            keys[place].index = kPlaced;
            place = from;
        }
        names[place] = std::move(held);
        keys[place].index = kPlaced;
    }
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
