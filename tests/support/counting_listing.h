#pragma once
// The system's directory listing, counting how many times a directory was
// read, for the tests that count them. A read ahead reads on a thread of its
// own: the count is safe to take from any.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/directory_listing.h"

class CountingListing final : public platform::DirectoryListing {
public:
    std::vector<std::string> list(const std::string& runtimeDirectory) override {
        ++reads;
        return platform::DirectoryListing::system().list(runtimeDirectory);
    }
    void check(const std::string& runtimeDirectory) override { platform::DirectoryListing::system().check(runtimeDirectory); }

    std::atomic<std::uint64_t> reads{0};
};
