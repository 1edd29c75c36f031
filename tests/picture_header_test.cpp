// What a picture file declares before it is decoded, and the bounds a
// background picture is held to.

#include "platform/runtime/picture_header.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/crafted_pictures.h"

using namespace platform;

namespace {
// Views a test picture, built as a string, as the bytes the reader takes. The length goes along
// with the pointer, so zero bytes inside a picture do not end it. The view borrows the string,
// which outlives the call.
std::optional<PictureHeader> headerOf(const std::string& bytes) {
    return readPictureHeader({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}
}  // namespace

TEST(PictureHeader, ReadsFormatAndSizeOfEachRasterFormat) {
    // The explicit length keeps the zeros, at the first of which a plain literal would end. The
    // last two bytes say that two images follow.
    const std::string icoDirectory = std::string("\0\0\1\0", 4) + littleEndian(2, 2);
    // The 12 bytes before the offset are zero, the entry's own width and height among them, so the
    // expected size can come from nowhere but the images the offsets lead to.
    const auto icoEntry = [](std::uint32_t offset) { return std::string(12, '\0') + littleEndian(offset, 4); };
    // The start of a bitmap header inside an icon: its height of 96 covers the picture and its
    // mask, so the image is 48 x 48.
    const std::string icoInfo = littleEndian(40, 4) + littleEndian(48, 4) + littleEndian(96, 4);
    struct Case {
        const char* what;
        std::string bytes;
        PictureFormat format;
        PixelSize size;
    };
    // Sizes too large for an int are held at 0x7FFFFFFF: a png width of 0xFFFFFFFF, and the bmp
    // height INT32_MIN, whose negation has no int. The jpeg rows cut the first two bytes off a
    // whole header, so that other segments can stand between the start marker and the frame. In
    // the icon, the images start at 6 + 2 * 16 = 38 and 38 + 12 = 50; the answer 48 x 256 takes
    // the larger of each side from 48 x 48 and 16 x 256, though neither image has that size.
    const Case cases[] = {
        {"png", pngHeader(40000, 40000), PictureFormat::Png, {40000, 40000}},
        {"png beyond int", pngHeader(0xFFFFFFFF, 3), PictureFormat::Png, {0x7FFFFFFF, 3}},
        {"jpeg", jpegHeader(30000, 20000), PictureFormat::Jpeg, {30000, 20000}},
        {"jpeg, fill and a marker without length first",
         std::string("\xFF\xD8\xFF\xFF\xD0", 5) + jpegHeader(640, 480).substr(2), PictureFormat::Jpeg, {640, 480}},
        // 0xFF 0x00 is a stuffed zero, which the decoder skips: what follows it
        // is no length, and the comment after it hides a frame that is none.
        {"jpeg, a stuffed zero, then a comment holding a frame",
         std::string("\xFF\xD8\xFF\x00\x00\x06", 6) + jpegSegment(0xFE, jpegHeader(1, 1).substr(20) + "..") +
             jpegHeader(16384, 16384).substr(2),
         PictureFormat::Jpeg, {16384, 16384}},
        {"jpeg, a Huffman table that reads as a frame first",
         std::string("\xFF\xD8", 2) + jpegSegment(0xC4, std::string("\x00\x08\x40\x00\x40\x00\x03", 7) + std::string(12, '\0')) +
             jpegHeader(640, 480).substr(2),
         PictureFormat::Jpeg, {640, 480}},
        {"jpeg, a frame after an arithmetic-coding table",
         std::string("\xFF\xD8", 2) + jpegSegment(0xCC, std::string("\x00\x08\x40\x00\x40\x00", 6)) +
             jpegHeader(320, 200).substr(2),
         PictureFormat::Jpeg, {320, 200}},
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
        // Stops before the header is read through, since an empty optional has neither format nor
        // size.
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->format, c.format) << c.what;
        EXPECT_EQ(header->size, c.size) << c.what;
    }
}

TEST(PictureHeader, DeclaresNothingForOtherFormatsAndBrokenHeaders) {
    // A known format is not enough: a side of zero, or data that ends before the size, must also
    // give no header. In the jpeg the frame starts at byte 20, its height at 25 and its width at
    // 27, so 24 bytes end before the height and 28 end after the first byte of the width. The icon
    // is 6 + 12 + 4 = 22 bytes long while its image is said to start at 4000.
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
        jpegHeader(100, 100).substr(0, 28),              // cut off inside its width
        std::string("\xFF\xD8\xFF\xDA\x00\x02", 6) + jpegHeader(100, 100).substr(2),  // a scan before the frame
        std::string("\xFF\xD8\xFF\xE0\x00\x00", 6),     // a length that steps nowhere
        bmpHeader(0, 10),
        bmpHeader(-5, 10),
        bmpHeader(10, 0),
        std::string("\0\0\1\0\1\0", 6) + std::string(12, '\0') + littleEndian(4000, 4),  // an image past the end
    };
    for (const std::string& bytes : cases) EXPECT_FALSE(headerOf(bytes)) << bytes;
    // A frame cut anywhere declares nothing: inside its sides, its count of
    // components, or their sampling. The cut bytes are the start of the whole
    // frame's, so that a reader looking past the cut finds a frame there, and
    // then a copy of just those bytes, whose end the address sanitizer guards.
    const std::string whole = jpegHeader(100, 100);
    const std::span<const unsigned char> frame(reinterpret_cast<const unsigned char*>(whole.data()), whole.size());
    // Starts at 20, where all before the frame is there but none of the frame is, and ends one
    // byte short of the whole.
    for (std::size_t cut = 20; cut < whole.size(); ++cut) {
        EXPECT_FALSE(readPictureHeader(frame.first(cut))) << "cut at " << cut;
        const std::vector<unsigned char> alone(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(readPictureHeader(alone)) << "cut at " << cut;
    }
    // The uncut bytes are read, so the refusals above come from the cuts and not from a frame that
    // was broken anyway.
    EXPECT_TRUE(readPictureHeader(frame));
}

TEST(PictureHeader, CountsWhatDecodingHoldsAndTheScansItPasses) {
    // One scan to be appended as often as a case needs; the jpeg headers end before their first
    // scan.
    const std::string scan = jpegScan();
    const std::string end("\xFF\xD9", 2);
    // The expected bytes leave out any other cost of showing the picture; the passes are the scans
    // of a jpeg, and 1 for the other formats and for a jpeg that has no scan yet.
    struct Case {
        const char* what;
        std::string bytes;
        std::int64_t decoderBytes;
        int passes;
    };
    // 640 x 480 sampled 4:2:0: 80 x 60 luminance blocks, 40 x 30 of each
    // chroma, 128 bytes each.
    const std::int64_t coefficients = (80 * 60 + 2 * 40 * 30) * 128;
    // A baseline jpeg holds coefficients just when it has more than one scan, a progressive one
    // even with a single scan. For 17 x 9 the frame counts 17 * 9 * 3 = 459 bytes, but its blocks
    // fill two units of 16 x 16: 4 x 2 of luminance and 2 x 1 of each chroma, 12 blocks or 1536
    // bytes, 1995 in all. The gif row drops the first file's last byte and the second file's first
    // 19, so that both frames stand in one file: 3000 + 600 bytes.
    const Case cases[] = {
        {"baseline jpeg, one scan: its frame at a byte a sample", jpegHeader(640, 480) + scan + end, 640 * 480 * 3, 1},
        {"baseline jpeg, no scan yet", jpegHeader(640, 480), 640 * 480 * 3, 1},
        {"baseline jpeg in three scans: its coefficients too", jpegHeader(640, 480) + scan + scan + scan + end,
         640 * 480 * 3 + coefficients, 3},
        {"progressive jpeg", jpegHeader(640, 480, 0xC2) + scan + end, 640 * 480 * 3 + coefficients, 1},
        {"progressive jpeg, tables between scans, none after the end",
         jpegHeader(640, 480, 0xC2) + scan + jpegSegment(0xC4, std::string(20, '\1')) + scan + jpegSegment(0xFE, "x") + scan +
             end + scan + scan,
         640 * 480 * 3 + coefficients, 3},
        {"progressive jpeg, a comment too short for its length, then scans",
         jpegHeader(640, 480, 0xC2) + scan + std::string("\xFF\xFE\x00\x01", 4) + scan + std::string("\xFF\xE1\x00\x00", 4) +
             scan + end,
         640 * 480 * 3 + coefficients, 3},
        {"progressive jpeg, odd sides filled out to whole blocks", jpegHeader(17, 9, 0xC2) + scan,
         17 * 9 * 3 + (4 * 2 + 2 * 2 * 1) * 128, 1},
        {"png, 8-bit RGBA", pngHeader(3840, 2160), 3840 * 4 * 2160, 1},
        {"png, 16-bit RGBA", pngHeader(2800, 2800, 16, 6), 2800 * 8 * 2800, 1},
        {"png, palette: counted at 4 bytes a pixel", pngHeader(100, 10, 8, 3), 100 * 4 * 10, 1},
        {"bmp", bmpHeader(800, 600), 800 * 600 * 4, 1},
        {"gif: every frame, a byte a pixel", gifFile(100, 80, 60, 50) .substr(0, gifFile(100, 80, 60, 50).size() - 1) +
                                                 gifFile(100, 80, 30, 20).substr(19),
         60 * 50 + 30 * 20, 1},
    };
    for (const Case& c : cases) {
        const auto header = headerOf(c.bytes);
        ASSERT_TRUE(header) << c.what;
        EXPECT_EQ(header->decoderBytes, c.decoderBytes) << c.what;
        EXPECT_EQ(header->passes, c.passes) << c.what;
    }
}

TEST(PictureHeader, BoundsWhatDecodingHoldsAndThePassesItMakes) {
    // Builds a jpeg with a chosen number of scans: the marker 0xC0 makes it baseline, 0xC2
    // progressive. No end marker is added, since the scans are counted without one.
    const auto jpegOf = [](PixelSize size, int scans, unsigned frameMarker = 0xC0) {
        std::string bytes = jpegHeader(static_cast<std::uint32_t>(size.width), static_cast<std::uint32_t>(size.height), frameMarker);
        for (int k = 0; k < scans; ++k) bytes += jpegScan();
        return bytes;
    };
    struct Case {
        const char* what;
        std::string bytes;
        bool within;
    };
    // Memory and passes are bounded apart. The 16-bit png of 2800 x 2800 needs 62.7 million bytes
    // and is refused, while 4096 x 2048 at 4 bytes a pixel needs 33.6 million and fits. Passes
    // have a limit of 100 whatever the size, and a second one that tightens with the area: 101
    // scans of 640 x 480 go over just 31 million pixels and fail, whereas 18 scans of 2560 x 1440
    // go over 66 million and pass, and a 19th, making 70 million, is too much.
    const Case cases[] = {
        {"4K baseline jpeg", jpegOf({3840, 2160}, 1), true},
        {"4K png, 8-bit RGBA", pngHeader(3840, 2160), true},
        {"png of the largest area, 8-bit RGBA", pngHeader(4096, 2048), true},
        {"png 2800 x 2800, 16-bit RGBA", pngHeader(2800, 2800, 16, 6), false},
        {"png 2000 x 2000, 16-bit RGBA", pngHeader(2000, 2000, 16, 6), true},
        {"4K progressive jpeg", jpegOf({3840, 2160}, 10, 0xC2), false},
        {"2560 x 1440 progressive jpeg", jpegOf({2560, 1440}, 10, 0xC2), true},
        {"progressive jpeg of 100 scans", jpegOf({640, 480}, 100, 0xC2), true},
        {"progressive jpeg of 101 scans", jpegOf({640, 480}, 101, 0xC2), false},
        {"2560 x 1440 progressive jpeg of 18 scans", jpegOf({2560, 1440}, 18, 0xC2), true},
        {"2560 x 1440 progressive jpeg of 19 scans", jpegOf({2560, 1440}, 19, 0xC2), false},
        {"the largest progressive jpeg that fits, in ten scans", jpegOf({3000, 2230}, 10, 0xC2), true},
        {"16384 x 16384 jpeg", jpegOf({16384, 16384}, 1), false},
    };
    for (const Case& c : cases) {
        const auto header = headerOf(c.bytes);
        ASSERT_TRUE(header) << c.what;
        // The message gives the counted bytes and passes, which shows which of the bounds a
        // failing case ran into.
        EXPECT_EQ(withinDecodingBounds(*header), c.within) << c.what << ": " << decodingBytes(*header) << " bytes, "
                                                           << header->passes << " passes";
    }
}

TEST(PictureHeader, BoundsEachSideAndTheArea) {
    struct Case {
        PixelSize size;
        bool within;
    };
    // A side may be at most 16384 and the area at most 8388608, which 16384 x 512 reaches exactly.
    // 4096 x 2049 is one row over that area with both sides well inside, and 16385 x 1 fails by
    // its side alone. The product of the two largest ints does not fit 32 bits, so an area
    // computed in int would overflow here.
    const Case cases[] = {
        {{1, 1}, true},         {{1280, 1024}, true},   {{3840, 2160}, true},  {{16384, 512}, true},
        {{512, 16384}, true},   {{16385, 1}, false},    {{1, 16385}, false},   {{16384, 16384}, false},
        {{4096, 2049}, false},  {{0, 10}, false},       {{10, 0}, false},      {{40000, 40000}, false},
        {{0x7FFFFFFF, 0x7FFFFFFF}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(withinPictureBounds(c.size), c.within) << c.size.width << " x " << c.size.height;
}
