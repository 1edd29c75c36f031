#include "platform/runtime/directory_read_ahead.h"

#include <system_error>
#include <utility>

#include "platform/runtime/names.h"
#include "platform/runtime/runtime_error.h"

namespace platform {

DirectoryReadAhead::DirectoryReadAhead(std::string runtimeDirectory, DirectoryListing& listing)
    : listing_(listing), directory_(std::move(runtimeDirectory)) {
    try {
        // Sorted on its thread too: the file list that takes it finds it in
        // order, and its own sort has nothing left to do.
        entries_ = std::async(std::launch::async, [this] {
            std::vector<std::string> entries = listing_.list(directory_);
            sortByName(entries);
            return entries;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the directory is read when it is needed.
    }
}

DirectoryReadAhead::~DirectoryReadAhead() {
    if (entries_ && entries_->valid()) entries_->wait();
}

std::vector<std::string> DirectoryReadAhead::list(const std::string& runtimeDirectory) {
    if (runtimeDirectory == directory_ && entries_) {
        std::future<std::vector<std::string>> entries = std::move(*entries_);
        entries_.reset();
        try {
            return entries.get();
        } catch (const RuntimeError&) {
            // Read again below, to raise the failure where it belongs.
        }
    }
    return listing_.list(runtimeDirectory);
}

}  // namespace platform
