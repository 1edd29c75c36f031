// The tiles kept under what frames draw over a backdrop: putting them back
// and drawing again leaves every pixel as drawing the whole backdrop again
// would, for boxes on partial edge tiles, overlapping, moved away, partly or
// wholly outside the image, at every pixel size.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/linux/frames/kept_tiles.h"

using platform::KeptTiles;

namespace {

// Lets a unique_ptr release its surface through SDL, which allocated it. The deleter is not run
// for a null pointer.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Gives an empty pointer when SDL cannot create the surface, with the reason in SDL_GetError.
Surface makeSurface(int width, int height, Uint32 format) {
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format));
}

// A backdrop no two neighbouring pixels share.
void paintBackdrop(SDL_Surface& surface) {
    for (int y = 0; y < surface.h; ++y) {
        auto* row = static_cast<unsigned char*>(surface.pixels) + y * surface.pitch;
        // Works on bytes, not pixels, so one pattern serves every format. Values wrap at 256: byte
        // 10 of row 20 is 70 + 260 = 330, stored as 74. A step aside changes the value by 7 and a
        // step down by 13, so a tile put back slightly off shows.
        for (int x = 0; x < surface.w * surface.format->BytesPerPixel; ++x) row[x] = static_cast<unsigned char>(x * 7 + y * 13);
    }
}

// Both surfaces must have the same size and format, as only the first one's are used. Padding at
// the end of a row is left out: 45 pixels of three bytes compare 135 bytes, whatever the pitch.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    for (int y = 0; y < a.h; ++y) {
        if (std::memcmp(static_cast<const unsigned char*>(a.pixels) + y * a.pitch,
                        static_cast<const unsigned char*>(b.pixels) + y * b.pitch,
                        static_cast<std::size_t>(a.w * a.format->BytesPerPixel)) != 0)
            return false;
    }
    return true;
}

using Frame = std::vector<SDL_Rect>;  // the boxes drawn, each filled with its own colour

void drawBoxes(SDL_Surface& surface, const Frame& boxes, KeptTiles* tiles) {
    // The colours start afresh on each call, so the same box gets the same colour on both
    // surfaces: 0x10305070 for the first, 0x11325374 for the second.
    Uint32 colour = 0x10305070;
    for (const SDL_Rect& box : boxes) {
        // Keeping must come before the fill, which destroys the backdrop under the box. With
        // overlapping boxes the second call already sees the first box drawn, and that must not
        // replace what was kept.
        if (tiles != nullptr) tiles->keep(surface, box);
        // SDL clips the fill to the surface: on 50 x 50, the box at -5, -5 of 12 x 12 colours only
        // a 7 x 7 corner, and the one at 60, 60 nothing.
        SDL_FillRect(&surface, &box, colour);
        colour += 0x01020304;
    }
}

struct Case {
    std::string name;
    int width, height;
    Uint32 format;
    // An empty frame draws no box, so after it the image must be the bare backdrop again.
    std::vector<Frame> frames;
};

}  // namespace

TEST(KeptTilesTest, LaterFramesShowWhatDrawingTheWholeBackdropWouldShow) {
    const std::vector<Case> cases = {
        {"one box, then the same", 64, 48, SDL_PIXELFORMAT_RGB888, {{{3, 5, 20, 9}}, {{3, 5, 20, 9}}}},
        {"a box moved away leaves the backdrop", 64, 48, SDL_PIXELFORMAT_RGB888, {{{3, 5, 20, 9}}, {{30, 30, 10, 10}}, {}}},
        {"edge tiles cut short", 37, 29, SDL_PIXELFORMAT_RGB888, {{{30, 20, 7, 9}, {0, 28, 37, 1}}, {{31, 0, 6, 29}}, {}}},
        {"overlapping boxes", 80, 40, SDL_PIXELFORMAT_RGB888, {{{5, 5, 30, 20}, {20, 10, 30, 20}}, {{20, 10, 30, 20}}, {}}},
        {"boxes partly and wholly outside", 50, 50, SDL_PIXELFORMAT_RGB888,
         {{{-5, -5, 12, 12}, {45, 40, 20, 20}, {60, 60, 5, 5}}, {{-3, 44, 8, 20}}, {}}},
        {"three bytes a pixel", 45, 33, SDL_PIXELFORMAT_RGB24, {{{2, 2, 30, 17}}, {{17, 15, 28, 18}}, {}}},
        {"two bytes a pixel", 45, 33, SDL_PIXELFORMAT_RGB565, {{{2, 2, 30, 17}}, {{17, 15, 28, 18}}, {}}},
        {"nothing drawn at first", 40, 40, SDL_PIXELFORMAT_RGB888, {{}, {{8, 8, 16, 16}}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface shown = makeSurface(c.width, c.height, c.format);
        Surface expected = makeSurface(c.width, c.height, c.format);
        Surface backdrop = makeSurface(c.width, c.height, c.format);
        ASSERT_TRUE(shown && expected && backdrop) << SDL_GetError();
        paintBackdrop(*backdrop);
        // The shown image gets the whole backdrop only this once; from then on it relies on
        // restore. The expected image is covered afresh in each frame.
        SDL_BlitSurface(backdrop.get(), nullptr, shown.get(), nullptr);
        KeptTiles tiles;
        tiles.reset(*shown);
        for (std::size_t frame = 0; frame < c.frames.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            // Nothing has been kept before the first frame, so there is nothing to put back.
            if (frame > 0) tiles.restore(*shown);
            drawBoxes(*shown, c.frames[frame], &tiles);
            SDL_BlitSurface(backdrop.get(), nullptr, expected.get(), nullptr);
            drawBoxes(*expected, c.frames[frame], nullptr);
            EXPECT_TRUE(samePixels(*shown, *expected));
        }
    }
}

TEST(KeptTilesTest, AResetForgetsTheTilesOfTheImageBefore) {
    Surface shown = makeSurface(32, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(shown) << SDL_GetError();
    KeptTiles tiles;
    SDL_FillRect(shown.get(), nullptr, 0x00112233);
    tiles.reset(*shown);
    // No box is drawn; the tile simply holds 0x00112233. Were it put back after the second reset,
    // that colour would stand in the new 0x00445566 image.
    tiles.keep(*shown, {0, 0, 8, 8});
    // A new backdrop, drawn whole: what was kept of the old one is not put back.
    SDL_FillRect(shown.get(), nullptr, 0x00445566);
    tiles.reset(*shown);
    tiles.restore(*shown);
    Surface expected = makeSurface(32, 32, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(expected.get(), nullptr, 0x00445566);
    EXPECT_TRUE(samePixels(*shown, *expected));
    // Nor onto an image of another size.
    Surface other = makeSurface(20, 20, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(other.get(), nullptr, 0x00778899);
    tiles.keep(*shown, {0, 0, 8, 8});
    // There is no reset between the two sizes, so the tiles still belong to the 32 x 32 image.
    // Nothing is drawn on the smaller one, so restoring must leave it wholly 0x00778899, with no
    // 0x00445566 from the other.
    tiles.keep(*other, {0, 0, 8, 8});
    tiles.restore(*other);
    Surface otherExpected = makeSurface(20, 20, SDL_PIXELFORMAT_RGB888);
    SDL_FillRect(otherExpected.get(), nullptr, 0x00778899);
    EXPECT_TRUE(samePixels(*other, *otherExpected));
}
