/*
 * Holds a directory's sorted names and the indices of those that match the pattern, bringing both
 * up to date when the list is looked at. Setting a path checks the directory but leaves reading it
 * until later; ListCount, List and dropFirst all pass through pickListed, which reads and filters
 * as needed. One process-wide slot, guarded by a mutex, holds a background read that a later read
 * of the same path collects.
 */
#include "platform/runtime/file_list_box.h"

#include <atomic>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>

#include "platform/runtime/directory_listing.h"
#include "platform/runtime/names.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

namespace {

std::atomic<std::uint64_t> reads{0};

// Every file of a directory in list order, whatever the pattern: a new pattern
// then only picks from them, and the picks stay in order.
std::vector<std::string> sortedEntries(const std::string& path) {
    ++reads;
    std::vector<std::string> entries = listFiles(path);
    sortByName(entries);
    return entries;
}

struct ReadAhead {
    std::string path;
    std::future<std::vector<std::string>> entries;
};
std::mutex readAheadLock;
std::optional<ReadAhead> readAheadPending;  // ended, if still running, when the program ends

// Empties the slot under the lock but waits for the result after releasing it, so a slow directory
// does not block others at the lock. A pending read of another path is left in place.
std::optional<std::vector<std::string>> takeReadAhead(const std::string& path) {
    std::future<std::vector<std::string>> entries;
    {
        const std::lock_guard<std::mutex> hold(readAheadLock);
        if (!readAheadPending || readAheadPending->path != path) return std::nullopt;
        entries = std::move(readAheadPending->entries);
        readAheadPending.reset();
    }
    try {
        return entries.get();
    } catch (const RuntimeError&) {
        return std::nullopt;  // read again, to raise the failure where it belongs
    }
}

}  // namespace

void FileListBox::readAhead(std::string path) {
    const std::lock_guard<std::mutex> hold(readAheadLock);
    try {
        // The lambda copies the path because the next line moves from it.
        auto entries = std::async(std::launch::async, [path] { return sortedEntries(path); });
        // Replacing a read nobody collected waits for that read to end, since a future from
        // std::async blocks when it lets go of its task.
        readAheadPending = ReadAhead{std::move(path), std::move(entries)};
    } catch (const std::system_error&) {
        // No thread to be had: the directory is read when it is needed.
    }
}

std::uint64_t FileListBox::directoryReads() { return reads.load(); }

void FileListBox::setPath(std::string path) {
    path_ = std::move(path);
    entries_.clear();
    picked_ = false;
    // Set before the check, so that a throw leaves an empty list marked Failed, which setPattern
    // takes as its cue to read again.
    state_ = Entries::Failed;
    checkDirectory(path_);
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
    // Stays Failed if the read throws; pickListed then filters an empty list instead of retrying.
    state_ = Entries::Failed;
    if (std::optional<std::vector<std::string>> ahead = takeReadAhead(path_)) {
        entries_ = std::move(*ahead);
    } else {
        entries_ = sortedEntries(path_);
    }
    state_ = Entries::Read;
}

void FileListBox::pickListed() {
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
    // The subtraction cannot wrap, as dropFirst stops at the end. With three matches and one
    // dropped, List(0) is the second match and List(2) raises the error.
    if (index < 0 || static_cast<std::size_t>(index) >= listed_.size() - first_) throw errors::invalidPropertyArrayIndex();
    return entries_[listed_[first_ + static_cast<std::size_t>(index)]];
}

void FileListBox::dropFirst() {
    pickListed();
    if (first_ < listed_.size()) ++first_;
}

}  // namespace platform
