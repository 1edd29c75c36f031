#pragma once
// File name comparisons as the runtime makes them: letter case ignored for the
// letters A to Z, every other byte compared as it is.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

bool equalIgnoringCase(std::string_view a, std::string_view b);

// Order by name ignoring case, ties broken by byte order, so that a listing never
// depends on the order in which the file system returns its entries.
bool nameLess(std::string_view a, std::string_view b);

// Sorts names in nameLess's order, folding each name once rather than at every
// comparison: a directory of thousands of files sorts several times faster.
// Names already in order (a directory read ahead) are left as they are.
void sortByName(std::vector<std::string>& names);

// The runtime's wildcard: '*' any run of characters, '?' exactly one, letter case
// ignored, matched against the whole name.
bool matchesPattern(std::string_view name, std::string_view pattern);

}  // namespace platform
