#pragma once
// Reading a directory for a file list: one implementation per system.

#include <string>
#include <vector>

namespace platform {

// The names of the files of a directory that a file list shows for `pattern`,
// sorted by name ignoring case, ties by byte order. Directories, hidden and
// system files, and names holding a path separator ('\\' or '/') are left out.
// Raises Path not found when the directory does not exist.
std::vector<std::string> listMatchingFiles(const std::string& runtimeDirectory, const std::string& pattern);

}  // namespace platform
