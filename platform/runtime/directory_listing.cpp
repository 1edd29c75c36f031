// The system's listing as a file list is handed it; the statements themselves
// are each system's (platform/system/posix/, platform/system/windows/
// directory_listing.cpp).

#include "platform/runtime/directory_listing.h"

namespace platform {

DirectoryListing& DirectoryListing::system() {
    struct System final : DirectoryListing {
        std::vector<std::string> list(const std::string& runtimeDirectory) override { return listFiles(runtimeDirectory); }
        void check(const std::string& runtimeDirectory) override { checkDirectory(runtimeDirectory); }
    };
    static System listing;
    return listing;
}

}  // namespace platform
