/*
 * Keeps a directory's sorted names in entries_ and, in listed_, the indices of those that match
 * the pattern. A new path is checked but not yet read; the next look at the list reads it and
 * picks the matches.
 */
#include "platform/runtime/file_list_box.h"

#include "platform/runtime/names.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

void FileListBox::setPath(std::string path) {
    path_ = std::move(path);
    entries_.clear();
    picked_ = false;
    // Set before the check, which may throw: the state then stays Failed, and the next setPattern
    // reads again.
    state_ = Entries::Failed;
    listing_.check(path_);
    state_ = Entries::Unread;
}

void FileListBox::setPattern(std::string pattern) {
    pattern_ = std::move(pattern);
    picked_ = false;
    if (state_ == Entries::Failed) read();
}

void FileListBox::Refresh() { read(); }

void FileListBox::read() {
    entries_.clear();
    picked_ = false;
    state_ = Entries::Failed;
    // Every file in list order, whatever the pattern: a new pattern then only
    // picks from them, and the picks stay in order.
    entries_ = listing_.list(path_);
    sortByName(entries_);
    state_ = Entries::Read;
}

void FileListBox::pickListed() {
    // After a failure nothing is read here, so the list counts as empty.
    if (state_ == Entries::Unread) read();
    if (picked_) return;
    listed_.clear();
    listed_.reserve(entries_.size());
    first_ = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (matchesPattern(entries_[i], pattern_)) listed_.push_back(i);
    }
    picked_ = true;
}

Integer FileListBox::ListCount() {
    pickListed();
    return toInteger(static_cast<long long>(listed_.size() - first_));
}

const std::string& FileListBox::List(Integer index) {
    pickListed();
    if (index < 0 || static_cast<std::size_t>(index) >= listed_.size() - first_) throw errors::invalidPropertyArrayIndex();
    return entries_[listed_[first_ + static_cast<std::size_t>(index)]];
}

// Moves only the start: with three matches, one drop makes ListCount 2 and List(0) the second
// match.
void FileListBox::dropFirst() {
    pickListed();
    if (first_ < listed_.size()) ++first_;
}

}  // namespace platform
