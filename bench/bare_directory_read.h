#pragma once
// The least a program can do to list a directory in a fixed order: every name
// readdir returns but "." and "..", sorted by byte order. The baseline the file
// list's re-read is measured against.

#include <string>
#include <vector>

namespace bench {

std::vector<std::string> bareSortedNames(const std::string& directory);

}  // namespace bench
