#pragma once
// Reading a directory for a file list: one implementation per system, and the
// listing a file list is handed (the system's unless a test hands in another).

#include <string>
#include <vector>

namespace platform {

// The names of every file of a directory that a file list may show, in the
// order the system gives them. Directories, hidden and system files, and names
// holding a path separator ('\\' or '/') are left out: this is where the rule
// of which names may be used is kept. Raises Path not found when the directory
// does not exist, Path/File access error when it may not be read.
std::vector<std::string> listFiles(const std::string& runtimeDirectory);

// Raises what listFiles would for a directory that cannot be opened, without
// reading a single entry of one that can.
void checkDirectory(const std::string& runtimeDirectory);

// How a file list reads its directory.
class DirectoryListing {
public:
    virtual ~DirectoryListing() = default;
    // As listFiles.
    virtual std::vector<std::string> list(const std::string& runtimeDirectory) = 0;
    // As checkDirectory.
    virtual void check(const std::string& runtimeDirectory) = 0;

    // The system's own: listFiles and checkDirectory.
    static DirectoryListing& system();
};

}  // namespace platform
