// Decoding a JPEG with libjpeg, whole or only its top-left part, gives the very
// pixels of SDL_image's decoding; the top-left decoding turns away what it
// cannot decode so that the whole decoding takes over.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/desktop/linux/pictures/sdl_jpeg.h"
#include "platform/desktop/linux/pictures/sdl_picture.h"
#include "support/encoded_pictures.h"
#include "window/form1_definition.h"

namespace {

using platform::PixelSize;

// The cast is unchecked: the picture must not be null and must really be an SdlPicture. That is
// why the tests assert a decoding is non-null before passing it here.
SDL_Surface* surfaceOf(const platform::PicturePtr& picture) {
    return static_cast<const platform::SdlPicture&>(*picture).surface();
}

// SDL_image's own decoding of a JPEG, whole.
platform::PicturePtr sdlImageDecoding(std::span<const unsigned char> bytes) {
    // The stream reads the span in place rather than copying it, so the bytes must stay alive
    // until the close below. IMG_LoadJPG_RW leaves the stream open, hence the separate close.
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* surface = IMG_LoadJPG_RW(stream);
    SDL_RWclose(stream);
    return surface != nullptr ? std::make_shared<platform::SdlPicture>(surface) : nullptr;
}

// Whether the top-left `size` pixels of the part, decoded into the window's
// format, are the colours of the whole decoding (24 bits a pixel).
void expectSameTopLeft(SDL_Surface* part, SDL_Surface* whole, PixelSize size) {
    // The loop reads four bytes a pixel from the part and three from the whole, so both formats
    // are settled first. A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(part->format->format, SDL_PIXELFORMAT_XRGB8888);
    ASSERT_EQ(whole->format->format, SDL_PIXELFORMAT_RGB24);
    ASSERT_GE(part->w, size.width);
    ASSERT_GE(part->h, size.height);
    for (int y = 0; y < size.height; ++y) {
        // Rows are found by each surface's own pitch, because the two differ in width and pixel
        // size and a row may end in padding.
        const auto* a = static_cast<const unsigned char*>(part->pixels) + y * part->pitch;
        const auto* b = static_cast<const unsigned char*>(whole->pixels) + y * whole->pitch;
        for (int x = 0; x < size.width; ++x) {
            Uint32 pixel = 0;
            // XRGB8888 is a packed 32-bit value whose byte order follows the machine, so
            // SDL_GetRGB takes it apart. RGB24 is red, green, blue in memory order and can be read
            // byte by byte.
            std::memcpy(&pixel, a + x * 4, 4);
            Uint8 r = 0, g = 0, bl = 0;
            SDL_GetRGB(pixel, part->format, &r, &g, &bl);
            const unsigned char* expected = b + x * 3;
            ASSERT_TRUE(r == expected[0] && g == expected[1] && bl == expected[2]) << "pixel " << x << ", " << y;
        }
    }
}

TEST(JpegTopLeftTest, DecodesTheShownPartAsTheWholeDecodingDoes) {
    const auto bytes = window::backgroundPicture();
    const platform::PicturePtr whole = sdlImageDecoding(bytes);
    ASSERT_NE(whole, nullptr);
    struct Case {
        PixelSize shown;
        // For 790 x 583 the surface may be at most 800 wide, which is 50 blocks of 16, and 584
        // high, one row more than shown.
        PixelSize decodedAtMost;  // what is held: the shown part and a block's margin, or all
    };
    for (const Case& c : {Case{{790, 583}, {800, 584}}, Case{{1, 1}, {16, 2}}, Case{{1279, 1023}, {1280, 1024}},
                          Case{{4000, 4000}, {1280, 1024}}}) {
        SCOPED_TRACE(::testing::Message() << c.shown.width << " x " << c.shown.height);
        const platform::PicturePtr part = platform::decodeJpegTopLeft(bytes, c.shown);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->size(), (PixelSize{1280, 1024})) << "tells the whole picture's size";
        // Here the surface's own dimensions count, not size(): in the first case size() says 1280
        // x 1024 while the surface holds no more than 800 x 584.
        EXPECT_LE(surfaceOf(part)->w, c.decodedAtMost.width);
        EXPECT_LE(surfaceOf(part)->h, c.decodedAtMost.height);
        // One column and one row beyond the shown part must be right too, unless the picture ends
        // there. 790 x 583 compares 791 x 584, 1 x 1 compares 2 x 2, and 4000 x 4000 is cut to
        // 1280 x 1024.
        const PixelSize compared{std::min(c.shown.width + 1, 1280), std::min(c.shown.height + 1, 1024)};
        expectSameTopLeft(surfaceOf(part), surfaceOf(whole), compared);
    }
}

TEST(JpegTopLeftTest, TruncatedPictureGivesWhatTheWholeDecodingGives) {
    const auto bytes = window::backgroundPicture();
    // The first eighth keeps the header but loses most of the image data. libjpeg treats such an
    // early end as a warning and fills in the rest, so a picture still comes back.
    const std::vector<unsigned char> truncated(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 8));
    const platform::PicturePtr whole = sdlImageDecoding(truncated);
    const platform::PicturePtr part = platform::decodeJpegTopLeft(truncated, {790, 583});
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(part, nullptr);
    expectSameTopLeft(surfaceOf(part), surfaceOf(whole), {791, 584});
    const auto header = platform::readPictureHeader(truncated);
    ASSERT_TRUE(header);
    const platform::PicturePtr decoded = platform::decodeJpeg(truncated, *header);
    ASSERT_NE(decoded, nullptr);
    // Comparing the full 1280 x 1024 also covers the area the cut data never reached, where both
    // decodings must be filled alike.
    expectSameTopLeft(surfaceOf(decoded), surfaceOf(whole), {1280, 1024});
}

// Whether two surfaces of any formats hold the same colours.
void expectSameColours(SDL_Surface* ours, SDL_Surface* theirs) {
    // The sizes must be equal here, not merely large enough as in expectSameTopLeft.
    ASSERT_EQ(ours->w, theirs->w);
    ASSERT_EQ(ours->h, theirs->h);
    for (int y = 0; y < ours->h; ++y) {
        for (int x = 0; x < ours->w; ++x) {
            const auto colour = [&](SDL_Surface* s) {
                // The offset uses each surface's own pixel size, so the two may differ in format.
                // SDL_GetRGBA then brings both to the same four values, with alpha 255 where a
                // format has none.
                const auto* at = static_cast<const unsigned char*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
                Uint32 pixel = 0;
                std::memcpy(&pixel, at, s->format->BytesPerPixel);
                Uint8 r = 0, g = 0, b = 0, a = 0;
                SDL_GetRGBA(pixel, s->format, &r, &g, &b, &a);
                return std::array<Uint8, 4>{r, g, b, a};
            };
            ASSERT_EQ(colour(ours), colour(theirs)) << "pixel " << x << ", " << y;
        }
    }
}

TEST(JpegTopLeftTest, WholeDecodingGivesSdlImagesColoursOfEveryKindOfJpeg) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // 30 is no multiple of 8, the side of a JPEG block, so the blocks along that edge are only
    // partly used.
    const Case cases[] = {
        {"grey", encodedJpeg({40, 30}, false, 0, 1)},
        {"grey, progressive", encodedJpeg({40, 30}, true, 0, 1)},
        {"colour, progressive", encodedJpeg({40, 30}, true)},
        {"CMYK", encodedJpeg({40, 30}, false, 0, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The span only views the string held in the case, which outlives both decodings.
        const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        const auto header = platform::readPictureHeader(bytes);
        // Stops the test before the header is dereferenced for decodeJpeg.
        ASSERT_TRUE(header);
        const platform::PicturePtr decoded = platform::decodeJpeg(bytes, *header);
        const platform::PicturePtr whole = sdlImageDecoding(bytes);
        ASSERT_NE(decoded, nullptr);
        ASSERT_NE(whole, nullptr);
        expectSameColours(surfaceOf(decoded), surfaceOf(whole));
    }
}

TEST(JpegTopLeftTest, WholeDecodingGivesSdlImagesPixels) {
    const auto bytes = window::backgroundPicture();
    const auto header = platform::readPictureHeader(bytes);
    ASSERT_TRUE(header);
    const platform::PicturePtr decoded = platform::decodeJpeg(bytes, *header);
    const platform::PicturePtr whole = sdlImageDecoding(bytes);
    ASSERT_NE(decoded, nullptr);
    ASSERT_NE(whole, nullptr);
    // Both the reported size and every pixel are checked, as expectSameTopLeft alone would accept
    // a larger surface.
    EXPECT_EQ(decoded->size(), (PixelSize{1280, 1024}));
    expectSameTopLeft(surfaceOf(decoded), surfaceOf(whole), {1280, 1024});
}

TEST(JpegTopLeftTest, LeavesToTheWholeDecodingWhatItDoesNotDecode) {
    const auto picture = window::backgroundPicture();
    std::vector<unsigned char> broken(picture.begin(), picture.begin() + 2);
    broken.insert(broken.end(), 64, 0xFF);
    const std::vector<std::vector<unsigned char>> cases = {
        {},
        {0xFF, 0xD8},
        broken,  // a start marker, then no valid header: libjpeg's fatal error comes back as null
        std::vector<unsigned char>(window::windowIcon().begin(), window::windowIcon().end()),  // not a JPEG
    };
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(platform::decodeJpegTopLeft(cases[k], {790, 583}), nullptr) << "case " << k;
    }
    // The picture itself is valid here; the empty size alone must give null.
    EXPECT_EQ(platform::decodeJpegTopLeft(picture, {0, 0}), nullptr) << "nothing shown: left to the whole decoding";
}

}  // namespace
