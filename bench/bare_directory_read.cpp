/*
 * Collects the names in one readdir pass, then sorts the copies once the directory is closed.
 */
#include "bare_directory_read.h"

#include <dirent.h>

#include <algorithm>
#include <string_view>

namespace bench {

std::vector<std::string> bareSortedNames(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    // A directory that cannot be opened yields the same empty list as an empty one.
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bench
