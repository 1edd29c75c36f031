// The decoders of this system find for themselves what the header declares, and
// stop where the picture would cost more than its header made the runtime count.

#include "platform/desktop/linux/pictures/sdl_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/picture_header.h"
#include "support/encoded_pictures.h"
#include "window/form1_definition.h"

namespace {

using platform::PictureHeader;
using platform::PixelSize;

// The span only points into the string, so the string must outlive it and stay unchanged; callers
// pass named strings, not temporaries.
std::span<const unsigned char> bytesOf(const std::string& bytes) {
    return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

// A header that can't be read fails the test but doesn't end it, since a fatal assertion can't be
// used in a function that returns a value. The caller goes on with an empty header.
PictureHeader headerOf(std::span<const unsigned char> bytes) {
    const auto header = platform::readPictureHeader(bytes);
    EXPECT_TRUE(header);
    return header.value_or(PictureHeader{});
}

// Each picture is decoded with its true header, and some again with a size altered after reading.
// The bytes stay valid, so a refusal can only come from comparing the decoder's own size with the
// declared one.
TEST(SdlPictureTest, DecodesOnlyWhereItsDecoderReadsTheSizeTheHeaderDeclares) {
    const auto builtIn = window::backgroundPicture();
    const std::string png = encodedPng({40, 30}, 8);
    const std::string png16 = encodedPng({40, 30}, 16);
    const std::string progressive = encodedJpeg({100, 60}, true);
    struct Case {
        const char* what;
        std::span<const unsigned char> bytes;
        PixelSize declared;  // none: as the header reads it
        bool decoded;
    };
    const Case cases[] = {
        {"the built-in jpeg", builtIn, {}, true},
        {"the built-in jpeg, a header that read another frame", builtIn, {1, 1}, false},
        {"the built-in jpeg, one pixel more", builtIn, {1280, 1025}, false},
        {"png", bytesOf(png), {}, true},
        {"png of 16-bit channels", bytesOf(png16), {}, true},
        {"png, a header that read another size", bytesOf(png), {40, 31}, false},
        {"progressive jpeg", bytesOf(progressive), {}, true},
        {"progressive jpeg, a header that read another size", bytesOf(progressive), {99, 60}, false},
    };
    for (const Case& c : cases) {
        PictureHeader header = headerOf(c.bytes);
        // Kept before the size may be replaced, so a decoded picture is compared with what its
        // bytes declare.
        const PixelSize read = header.size;
        if (c.declared.width != 0) header.size = c.declared;
        const platform::PicturePtr picture = platform::decodeSdlPicture(c.bytes, header);
        EXPECT_EQ(picture != nullptr, c.decoded) << c.what;
        if (picture) {
            EXPECT_EQ(picture->size(), read) << c.what;
        }
    }
}

TEST(SdlPictureTest, AJpegStopsDecodingAtTheFirstScanBeyondThoseItsHeaderCounted) {
    const std::string progressive = encodedJpeg({64, 48}, true);
    const std::string repeated = encodedJpeg({64, 48}, true, 30);
    // A comment that declares less than its own length: the decoder reads on
    // past it, and so does the header's count.
    std::string shortComment = progressive;
    // Searching again two bytes past the first start-of-scan marker finds the second, so the
    // comment lands between the first two scans. Its length field says 1, though the field alone
    // takes 2 bytes. The count of 4 is needed because the text holds a zero byte, where a plain C
    // string would end.
    shortComment.insert(shortComment.find("\xFF\xDA", shortComment.find("\xFF\xDA") + 2), "\xFF\xFE\x00\x01", 4);
    struct Case {
        const char* what;
        const std::string& bytes;
        int scansCounted;
        int passesAllowed;
        bool decoded;
    };
    const Case cases[] = {
        {"progressive, its ten scans", progressive, 10, 10, true},
        {"progressive, one scan more than allowed", progressive, 10, 9, false},
        {"its last scan repeated up to 30", repeated, 30, 30, true},
        {"its last scan repeated, only 29 allowed", repeated, 30, 29, false},
        {"a comment too short for its length after the first scan", shortComment, 10, 10, true},
        {"a comment too short for its length, one scan fewer allowed", shortComment, 10, 9, false},
    };
    for (const Case& c : cases) {
        PictureHeader header = headerOf(bytesOf(c.bytes));
        // The header's own count is checked before it is replaced, so a refusal at 9 or 29 is
        // known to be one scan short of the real number.
        EXPECT_EQ(header.passes, c.scansCounted) << c.what;
        header.passes = c.passesAllowed;
        EXPECT_EQ(platform::decodeSdlPicture(bytesOf(c.bytes), header) != nullptr, c.decoded) << c.what;
    }
}

TEST(SdlPictureTest, AJpegStopsDecodingWhereItNeedsMoreMemoryThanItsHeaderCounted) {
    // 1600 x 1200 sampled 4:2:0 in ten scans: 5.8 MB of coefficients.
    const std::string progressive = encodedJpeg({1600, 1200}, true);
    // Sampled 4:2:0, the picture has 1600 x 1200 brightness values and two colour planes of 800 x
    // 600: 2,880,000 coefficients, 5,760,000 bytes at two bytes each.
    PictureHeader header = headerOf(bytesOf(progressive));
    EXPECT_NE(platform::decodeSdlPicture(bytesOf(progressive), header), nullptr);
    // Only the memory allowance changes. The passes stay as counted and the same bytes have just
    // decoded, so the refusal comes from memory and not from the scan limit.
    header.decoderBytes = 0;
    EXPECT_EQ(platform::decodeSdlPicture(bytesOf(progressive), header), nullptr);
}

}  // namespace
