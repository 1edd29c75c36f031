// What a frame drawn whole stands on: the built-in picture's pixels move into
// the window's image and are decoded again for each later frame drawn whole,
// with the very pixels of a plain copy; another picture stays whole, on the
// back colour, enlarged on a scaled desktop.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>

#include "platform/desktop/linux/frames/backdrop.h"
#include "platform/desktop/linux/pictures/sdl_jpeg.h"
#include "platform/desktop/linux/pictures/sdl_picture.h"
#include "window/form1_definition.h"

namespace {

using platform::PixelSize;

// Both decoded pictures and the images they are compared with take this size; samePixels fails on
// any difference in size before it looks at a pixel.
constexpr PixelSize kWindow{790, 583};

struct FreeSurface {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// A window's image as X gives it.
Surface windowImage(PixelSize size) {
    // Four bytes a pixel and no alpha; samePixels and pixelAt count on that width when they step
    // through a row.
    return Surface(SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_XRGB8888));
}

// The cast is unchecked, so the picture must really be an SdlPicture. The picture keeps the
// surface, and the answer is null once its pixels have moved into an image.
SDL_Surface* surfaceOf(const platform::PicturePtr& picture) {
    return static_cast<const platform::SdlPicture&>(*picture).surface();
}

// Only for surfaces of four bytes a pixel.
bool samePixels(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h) return false;
    for (int y = 0; y < a.h; ++y) {
        // Rows are compared one by one because the pitch may exceed the row's own bytes: at 790
        // pixels wide, 3160 bytes count and any padding after them does not.
        if (std::memcmp(static_cast<const unsigned char*>(a.pixels) + y * a.pitch,
                        static_cast<const unsigned char*>(b.pixels) + y * b.pitch, static_cast<std::size_t>(a.w) * 4) != 0)
            return false;
    }
    return true;
}

// No bounds are checked: x and y must lie inside the surface.
Uint32 pixelAt(const SDL_Surface& surface, int x, int y) {
    Uint32 pixel = 0;
    std::memcpy(&pixel, static_cast<const unsigned char*>(surface.pixels) + y * surface.pitch + x * 4, 4);
    return pixel;
}

}  // namespace

TEST(BackdropTest, TheBuiltInPictureMovesInAndIsDecodedAgainForEachFrameDrawnWhole) {
    const auto bytes = window::backgroundPicture();
    // Decoded apart from builtIn below, which loses its surface at the first draw and could not
    // serve as the reference.
    platform::PicturePtr reference = platform::decodeJpegTopLeft(bytes, kWindow);
    ASSERT_TRUE(reference);
    const Surface expected = windowImage(kWindow);
    // Without blending the blit is a plain copy; otherwise a source with alpha would be mixed with
    // the image's own pixels.
    SDL_SetSurfaceBlendMode(surfaceOf(reference), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surfaceOf(reference), nullptr, expected.get(), nullptr);

    platform::Backdrop backdrop;
    backdrop.backColourIs(0x420001);
    backdrop.builtInPictureFrom(bytes, kWindow);
    const platform::PicturePtr builtIn = platform::decodeJpegTopLeft(bytes, kWindow);
    backdrop.builtInPictureIs(builtIn.get());

    // The first frame can use the pixels already decoded. The second and third find the surface
    // null, so theirs must come from the bytes again.
    for (int frame = 0; frame < 3; ++frame) {
        const Surface image = windowImage(kWindow);
        backdrop.drawWhole(*image, builtIn, 1.0f);
        EXPECT_TRUE(samePixels(*image, *expected)) << "frame " << frame;
        // Its pixels are in the image only.
        EXPECT_EQ(surfaceOf(builtIn), nullptr) << "frame " << frame;
    }

    // Another picture, then the built-in one once more.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(small, nullptr, SDL_MapRGB(small->format, 0, 200, 0));
    const platform::PicturePtr other = std::make_shared<platform::SdlPicture>(small);
    const Surface image = windowImage(kWindow);
    backdrop.drawWhole(*image, other, 1.0f);
    // This image already holds the small green picture and the back colour, so the built-in one
    // must cover every pixel of it to match.
    backdrop.drawWhole(*image, builtIn, 1.0f);
    EXPECT_TRUE(samePixels(*image, *expected));
}

TEST(BackdropTest, AnotherPictureStandsOnTheBackColourAtEveryScaleAndStaysWhole) {
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_FillRect(small, nullptr, SDL_MapRGB(small->format, 0, 200, 0));
    const platform::PicturePtr picture = std::make_shared<platform::SdlPicture>(small);
    platform::Backdrop backdrop;
    backdrop.backColourIs(0x420001);  // blue 0x42, green 0, red 1
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        // The cast cuts fractions off: at 1.5 the image is 1185 by 874, from 874.5.
        const PixelSize size{static_cast<int>(kWindow.width * scale), static_cast<int>(kWindow.height * scale)};
        const Surface image = windowImage(size);
        for (int frame = 0; frame < 2; ++frame) {
            // Cleared so that the second frame cannot pass on pixels the first one left.
            SDL_FillRect(image.get(), nullptr, 0);
            backdrop.drawWhole(*image, picture, scale);
            // At 1.5 these are 30 and 450, and the 100 by 50 picture covers 150 by 75: the first
            // point is on it, the second beyond it.
            const int inside = static_cast<int>(20 * scale), outside = static_cast<int>(300 * scale);
            EXPECT_EQ(pixelAt(*image, inside, inside), SDL_MapRGB(image->format, 0, 200, 0)) << scale;
            // The back colour has red in its lowest byte, while SDL_MapRGB takes red first.
            EXPECT_EQ(pixelAt(*image, outside, outside), SDL_MapRGB(image->format, 1, 0, 0x42)) << scale;
            EXPECT_EQ(surfaceOf(picture), small) << scale;
        }
    }
}
