/*
 * Copies in bands from top to bottom and, after each, gives up the source pages whose rows are all
 * copied. The order matters, as a released page no longer holds its pixels.
 */
#include "platform/desktop/linux/frames/released_copy.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

constexpr int kBandRows = 32;

}  // namespace

void copyReleasingSource(SDL_Surface& source, SDL_Surface& target) {
    const long page = ::sysconf(_SC_PAGESIZE);
    // Where this is false the copy still runs, but releases nothing.
    const bool releasable = page > 0 && !SDL_MUSTLOCK(&source) && source.pixels != nullptr;
    const auto first = reinterpret_cast<std::uintptr_t>(source.pixels);
    const auto pageBytes = static_cast<std::uintptr_t>(page > 0 ? page : 1);
    // Only whole pages within the pixels: the allocator's own words lie before them.
    std::uintptr_t releasedTo = (first + pageBytes - 1) / pageBytes * pageBytes;
    for (int y = 0; y < target.h; y += kBandRows) {
        SDL_Rect band{0, y, target.w, std::min(kBandRows, target.h - y)};
        SDL_Rect at{0, y, 0, 0};
        SDL_BlitSurface(&source, &band, &target, &at);
        if (!releasable) continue;
        // Rounded down, so that a page shared with the next band waits: with 4096-byte pages, a
        // pitch of 4000 and page-aligned pixels, the first band's 128000 bytes release 31 pages.
        const std::uintptr_t copiedTo =
            (first + static_cast<std::uintptr_t>(y + band.h) * static_cast<std::uintptr_t>(source.pitch)) / pageBytes * pageBytes;
        if (copiedTo > releasedTo) {
            ::madvise(reinterpret_cast<void*>(releasedTo), copiedTo - releasedTo, MADV_DONTNEED);
            releasedTo = copiedTo;
        }
    }
}

}  // namespace platform
