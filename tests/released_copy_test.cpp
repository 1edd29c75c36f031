// The built-in picture's copy into the window's image: the same pixels as a
// plain copy of its top-left part, with the picture's pages handed back to
// the system as it goes, and the picture still freed cleanly after.

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/desktop/linux/frames/released_copy.h"

namespace {

SDL_Surface* makeSurface(int width, int height) {
    return SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
}

void paint(SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) row[x] = (static_cast<Uint32>(x) * 2654435761u + static_cast<Uint32>(y) * 40503u) & 0x00ffffffu;
    }
}

// The pages of the source's pixels still resident.
std::size_t residentPages(const SDL_Surface& surface) {
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto first = reinterpret_cast<std::uintptr_t>(surface.pixels) / page * page;
    const auto end = reinterpret_cast<std::uintptr_t>(surface.pixels) + static_cast<std::uintptr_t>(surface.h * surface.pitch);
    std::vector<unsigned char> resident((end - first + page - 1) / page);
    if (::mincore(reinterpret_cast<void*>(first), end - first, resident.data()) != 0) return resident.size();
    std::size_t count = 0;
    for (const unsigned char page_ : resident) count += page_ & 1u;
    return count;
}

}  // namespace

TEST(ReleasedCopyTest, CopiesTheTopLeftPartAndHandsTheSourcePagesBack) {
    // As the built-in picture is decoded: its shown part rounded up to whole blocks.
    SDL_Surface* source = makeSurface(808, 592);
    SDL_Surface* target = makeSurface(800, 584);
    SDL_Surface* expected = makeSurface(800, 584);
    ASSERT_TRUE(source && target && expected) << SDL_GetError();
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    paint(*source);
    SDL_BlitSurface(source, nullptr, expected, nullptr);
    const std::size_t before = residentPages(*source);

    platform::copyReleasingSource(*source, *target);

    for (int y = 0; y < target->h; ++y) {
        ASSERT_EQ(std::memcmp(static_cast<unsigned char*>(target->pixels) + y * target->pitch,
                              static_cast<unsigned char*>(expected->pixels) + y * expected->pitch,
                              static_cast<std::size_t>(target->w * 4)),
                  0)
            << "row " << y;
    }
    // All but the rows below the part and the pages at either end.
    EXPECT_LT(residentPages(*source), before / 10) << before;
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    SDL_FreeSurface(expected);
}

// The bytes before the pixels on their first page are not the picture's (an
// allocator keeps its own words there): they are never handed back, or they
// would read as zeros after the copy, a leak no sanitizer sees.
TEST(ReleasedCopyTest, TheBytesBeforeThePixelsOnTheirFirstPageStayAsTheyWere) {
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    constexpr int kWidth = 808, kHeight = 592, kPitch = kWidth * 4;
    constexpr std::size_t kOffset = 64;
    const std::size_t length = (kOffset + static_cast<std::size_t>(kPitch) * kHeight + page - 1) / page * page;
    void* mapped = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto* base = static_cast<unsigned char*>(mapped);
    for (std::size_t i = 0; i < kOffset; ++i) base[i] = static_cast<unsigned char>(0xA5 ^ i);
    const std::vector<unsigned char> before(base, base + kOffset);
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(base + kOffset, kWidth, kHeight, 32, kPitch, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = makeSurface(800, 584);
    ASSERT_TRUE(source && target) << SDL_GetError();
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    paint(*source);

    platform::copyReleasingSource(*source, *target);

    EXPECT_EQ(std::vector<unsigned char>(base, base + kOffset), before);
    // The pages after the first were handed back all the same.
    EXPECT_LT(residentPages(*source), length / page / 10);
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    ::munmap(mapped, length);
}
