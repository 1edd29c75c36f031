#pragma once
// Reading a directory for a file list: one implementation per system.

#include <string>
#include <vector>

namespace platform {

// The names of every file of a directory that a file list may show, in the
// order the system gives them. Directories, hidden and system files, and names
// holding a path separator ('\\' or '/') are left out. Raises Path not found
// when the directory does not exist, Path/File access error when it may not be
// read.
std::vector<std::string> listFiles(const std::string& runtimeDirectory);

// Raises what listFiles would for a directory that cannot be opened, without
// reading a single entry of one that can.
void checkDirectory(const std::string& runtimeDirectory);

}  // namespace platform
