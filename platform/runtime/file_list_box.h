#pragma once
// The file list: the names of the files of one directory that match a wildcard
// pattern, sorted by name ignoring case. Directories, hidden files (names that
// begin with a dot), anything that is neither a regular file nor a link to one,
// and names holding a '\' (which cannot be a file name on the home platform)
// are never listed. It is never shown.
//
// A directory is read when the list is first looked at after a new path, and
// again at each Refresh; a new pattern picks from the entries read last. So a
// path, a pattern and a Refresh set one after the other read the directory
// once, and the list is the one any of them would have read.
//
// It reads through the listing it is handed (directory_listing.h): the
// system's by default, a read ahead (directory_read_ahead.h) or a test's
// stand-in otherwise.

#include <string>
#include <vector>

#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/directory_listing.h"

namespace platform {

class FileListBox {
public:
    explicit FileListBox(DirectoryListing& listing = DirectoryListing::system()) : listing_(listing) {}

    // Setting the path raises Path not found at once for a directory that does
    // not exist (the value stays stored, the list is empty). A pattern set
    // while the path is not found tries the directory again.
    const std::string& Path() const { return path_; }
    void setPath(std::string path);
    const std::string& Pattern() const { return pattern_; }
    void setPattern(std::string pattern);

    // Reads the directory now.
    void Refresh();
    Integer ListCount();
    const std::string& List(Integer index);

    // Takes the first entry off the list, for a file just deleted: the list is
    // then what a re-read would give, unless something else changed the
    // directory meanwhile.
    void dropFirst();

private:
    enum class Entries { Unread, Read, Failed };
    void read();
    void pickListed();

    DirectoryListing& listing_;
    std::string path_;  // empty: the current directory
    std::string pattern_ = "*.*";
    Entries state_ = Entries::Read;  // an empty list of the current directory until one is set
    std::vector<std::string> entries_;  // every file the directory held at the last read, in list order
    bool picked_ = true;
    std::vector<std::size_t> listed_;  // the entries that match the pattern
    std::size_t first_ = 0;            // entries of listed_ taken off the front
};

}  // namespace platform
