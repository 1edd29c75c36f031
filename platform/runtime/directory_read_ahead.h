#pragma once
// A directory read on a thread of its own while the program does other work
// (the entry point has the home directory read while the backend connects to
// the display), then handed to the first file list that reads that very path.
// It is a listing like any other: the file lists it is handed to read every
// other directory, and that one again, through the listing beneath it.

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/directory_listing.h"

namespace platform {

class DirectoryReadAhead final : public DirectoryListing {
public:
    // Starts reading `runtimeDirectory` through `listing` at once; when no
    // thread is to be had, the directory is read when it is first needed.
    explicit DirectoryReadAhead(std::string runtimeDirectory, DirectoryListing& listing = DirectoryListing::system());
    // Waits for the read, should it still run.
    ~DirectoryReadAhead() override;
    DirectoryReadAhead(const DirectoryReadAhead&) = delete;
    DirectoryReadAhead& operator=(const DirectoryReadAhead&) = delete;

    // The first list of the directory read ahead takes what was read, already
    // in name order (names.h); should that read have failed, it reads again,
    // to raise the failure where it belongs. Any other is the listing's own.
    std::vector<std::string> list(const std::string& runtimeDirectory) override;
    void check(const std::string& runtimeDirectory) override { listing_.check(runtimeDirectory); }

private:
    DirectoryListing& listing_;
    std::string directory_;
    std::optional<std::future<std::vector<std::string>>> entries_;  // until taken
};

}  // namespace platform
