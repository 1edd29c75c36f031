#pragma once
// The file list: the names of the files of one directory that match a wildcard
// pattern, sorted by name ignoring case. Directories, hidden files (names that
// begin with a dot), anything that is neither a regular file nor a link to one,
// and names holding a '\' (which cannot be a file name on the home platform)
// are never listed. It is never shown.

#include <string>
#include <vector>

#include "platform/runtime/checked_arithmetic.h"

namespace platform {

class FileListBox {
public:
    // Setting either stores the value and re-reads the list at once; a directory
    // that does not exist raises Path not found (the value stays stored).
    const std::string& Path() const { return path_; }
    void setPath(std::string path);
    const std::string& Pattern() const { return pattern_; }
    void setPattern(std::string pattern);

    void Refresh();
    Integer ListCount() const;
    const std::string& List(Integer index) const;

private:
    std::string path_;  // empty: the current directory
    std::string pattern_ = "*.*";
    std::vector<std::string> names_;
};

}  // namespace platform
