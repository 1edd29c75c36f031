// What a picture file declares before it is decoded, and the bounds a
// background picture is held to.

#include "platform/runtime/picture_header.h"

#include <gtest/gtest.h>

#include <string>

#include "support/crafted_pictures.h"

using namespace platform;

namespace {
std::optional<PictureHeader> headerOf(const std::string& bytes) {
    return readPictureHeader({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}
}  // namespace

TEST(PictureHeader, ReadsFormatAndSizeOfEachRasterFormat) {
    const std::string icoDirectory = std::string("\0\0\1\0", 4) + littleEndian(2, 2);
    const auto icoEntry = [](std::uint32_t offset) { return std::string(12, '\0') + littleEndian(offset, 4); };
    const std::string icoInfo = littleEndian(40, 4) + littleEndian(48, 4) + littleEndian(96, 4);
    struct Case {
        const char* what;
        std::string bytes;
        PictureFormat format;
        PixelSize size;
    };
    const Case cases[] = {
        {"png", pngHeader(40000, 40000), PictureFormat::Png, {40000, 40000}},
        {"png beyond int", pngHeader(0xFFFFFFFF, 3), PictureFormat::Png, {0x7FFFFFFF, 3}},
        {"jpeg", jpegHeader(30000, 20000), PictureFormat::Jpeg, {30000, 20000}},
        {"jpeg, fill and a marker without length first",
         std::string("\xFF\xD8\xFF\xFF\xD0", 5) + jpegHeader(640, 480).substr(2), PictureFormat::Jpeg, {640, 480}},
        {"bmp", bmpHeader(800, 600), PictureFormat::Bmp, {800, 600}},
        {"bmp top row first", bmpHeader(800, -600), PictureFormat::Bmp, {800, 600}},
        {"bmp most negative height", bmpHeader(8, INT32_MIN), PictureFormat::Bmp, {8, 0x7FFFFFFF}},
        {"bmp, old 12-byte header",
         "BM" + std::string(12, '\0') + littleEndian(12, 4) + littleEndian(300, 2) + littleEndian(200, 2) + std::string(4, '\0'),
         PictureFormat::Bmp, {300, 200}},
        {"gif: its frame", gifFile(100, 80, 60, 50), PictureFormat::Gif, {60, 50}},
        {"ico: the largest of its images",
         icoDirectory + icoEntry(38) + icoEntry(50) + icoInfo + pngHeader(16, 256), PictureFormat::Ico, {48, 256}},
    };
    for (const Case& c : cases) {
        const auto header = headerOf(c.bytes);
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->size, c.size) << c.what;
    }
}

TEST(PictureHeader, DeclaresNothingForOtherFormatsAndBrokenHeaders) {
    const std::string cases[] = {
        "",
        "this is no picture",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"><rect width="30000" height="30000"/></svg>)",
        "P6\n30000 30000\n255\n",                      // PPM
        "GIF89a",                                        // no screen
        gifFile(100, 80).substr(0, 30),                  // cut off before its frame
        gifFile(0, 80),                                  // no screen width
        pngHeader(0, 100),                               // no width
        pngHeader(100, 100).substr(0, 20),               // cut off in IHDR
        std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IDAT" + std::string(13, '\0'),  // IHDR not first
        jpegHeader(100, 0),                              // height left to a later marker
        jpegHeader(100, 100).substr(0, 24),              // cut off in its frame
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + jpegHeader(100, 100).substr(2),  // a scan before the frame
        std::string("\xFF\xD8\xFF\xE0\x00\x00", 6),     // a length that steps nowhere
        bmpHeader(0, 10),
        bmpHeader(-5, 10),
        bmpHeader(10, 0),
        std::string("\0\0\1\0\1\0", 6) + std::string(12, '\0') + littleEndian(4000, 4),  // an image past the end
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(headerOf(bytes)) << bytes;
}

TEST(PictureHeader, BoundsEachSideAndTheArea) {
    struct Case {
        PixelSize size;
        bool within;
    };
    const Case cases[] = {
        {{1, 1}, true},         {{1280, 1024}, true},   {{3840, 2160}, true},  {{16384, 512}, true},
        {{512, 16384}, true},   {{16385, 1}, false},    {{1, 16385}, false},   {{16384, 16384}, false},
        {{4096, 2049}, false},  {{0, 10}, false},       {{10, 0}, false},      {{40000, 40000}, false},
        {{0x7FFFFFFF, 0x7FFFFFFF}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(withinPictureBounds(c.size), c.within) << c.size.width << " x " << c.size.height;
}
