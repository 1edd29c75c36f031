#include "platform/runtime/picture_header.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace platform {

namespace {

class Bytes {
public:
    explicit Bytes(std::span<const unsigned char> bytes) : bytes_(bytes) {}
    bool has(std::size_t at, std::size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
    bool startsWith(std::string_view text) const {
        return has(0, text.size()) && std::equal(text.begin(), text.end(), bytes_.begin(),
                                                 [](char c, unsigned char b) { return static_cast<unsigned char>(c) == b; });
    }
    unsigned byte(std::size_t at) const { return bytes_[at]; }
    std::uint32_t be16(std::size_t at) const { return byte(at) << 8 | byte(at + 1); }
    std::uint32_t le16(std::size_t at) const { return byte(at) | byte(at + 1) << 8; }
    std::uint32_t be32(std::size_t at) const { return be16(at) << 16 | be16(at + 2); }
    std::uint32_t le32(std::size_t at) const { return le16(at) | le16(at + 2) << 16; }

private:
    std::span<const unsigned char> bytes_;
};

// A declared side as the decoders take it, held without overflow: one beyond
// any bound stays beyond it.
int side(std::uint32_t value) { return static_cast<int>(std::min<std::uint32_t>(value, std::numeric_limits<int>::max())); }

// Products of declared sides and depths, held without overflow: one beyond any
// bound stays beyond it.
std::int64_t product(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    return __builtin_mul_overflow(a, b, &out) ? std::numeric_limits<std::int64_t>::max() : out;
}
std::int64_t sum(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    return __builtin_add_overflow(a, b, &out) ? std::numeric_limits<std::int64_t>::max() : out;
}
std::int64_t pixels(PixelSize size) { return product(size.width, size.height); }

std::optional<PictureHeader> declared(PictureFormat format, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return PictureHeader{format, {side(width), side(height)}};
}

// The signature, then the IHDR chunk, which must come first. The decoder holds
// the frame at its own depth, or 4 bytes a pixel where it adds an alpha.
std::optional<PictureHeader> png(const Bytes& b) {
    if (!b.startsWith("\x89PNG\r\n\x1a\n") || !b.has(8, 18) || b.be32(12) != 0x49484452 /* IHDR */) return std::nullopt;
    auto header = declared(PictureFormat::Png, b.be32(16), b.be32(20));
    if (!header) return std::nullopt;
    const unsigned depth = b.byte(24), colourType = b.byte(25);
    const unsigned channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    const std::int64_t bits = std::max<std::int64_t>(product(channels, depth), 32);
    header->decoderBytes = product((product(header->size.width, bits) + 7) / 8, header->size.height);
    return header;
}

// The file header, then an info header: the old 12-byte one with 16-bit sides,
// or a later one with 32-bit sides, the height negative for top row first.
std::optional<PictureHeader> bmp(const Bytes& b) {
    if (!b.startsWith("BM") || !b.has(14, 12)) return std::nullopt;
    const std::uint32_t infoSize = b.le32(14);
    std::optional<PictureHeader> header;
    if (infoSize == 12) {
        header = declared(PictureFormat::Bmp, b.le16(18), b.le16(20));
    } else {
        if (infoSize < 16 || !b.has(18, 8)) return std::nullopt;
        const auto width = static_cast<std::int32_t>(b.le32(18));
        const auto height = static_cast<std::int32_t>(b.le32(22));
        if (width <= 0 || height == 0) return std::nullopt;
        const std::uint32_t rows = height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
        header = declared(PictureFormat::Bmp, static_cast<std::uint32_t>(width), rows);
    }
    if (header) header->decoderBytes = product(pixels(header->size), 4);
    return header;
}

// The first frame is the one decoded, and its size is the picture's; the
// logical screen must have one too. The Windows decoder reads every frame, a
// byte a pixel, so all of them count.
std::optional<PictureHeader> gif(const Bytes& b) {
    if ((!b.startsWith("GIF87a") && !b.startsWith("GIF89a")) || !b.has(6, 7)) return std::nullopt;
    const std::uint32_t screenWidth = b.le16(6), screenHeight = b.le16(8);
    if (!declared(PictureFormat::Gif, screenWidth, screenHeight)) return std::nullopt;
    const unsigned flags = b.byte(10);
    std::size_t at = 13;
    if ((flags & 0x80) != 0) at += 3u << ((flags & 7) + 1);  // the global colour table
    std::optional<PictureHeader> first;
    std::int64_t framePixels = 0;
    // Sub-blocks up to an empty one; false when the bytes end first.
    const auto skipSubBlocks = [&] {
        for (;;) {
            if (!b.has(at, 1)) return false;
            const unsigned length = b.byte(at++);
            if (length == 0) return true;
            at += length;
        }
    };
    while (b.has(at, 1)) {
        const unsigned introducer = b.byte(at++);
        if (introducer == 0x2C) {  // an image: its place and size, its colours, its data
            if (!b.has(at, 9)) break;
            const auto frame = declared(PictureFormat::Gif, b.le16(at + 4), b.le16(at + 6));
            if (!frame) break;
            if (!first) first = frame;
            framePixels = sum(framePixels, pixels(frame->size));
            const unsigned frameFlags = b.byte(at + 8);
            at += 9;
            if ((frameFlags & 0x80) != 0) at += 3u << ((frameFlags & 7) + 1);
            ++at;  // the LZW code size
            if (!skipSubBlocks()) break;
        } else if (introducer == 0x21 && b.has(at, 1)) {  // an extension: its label, then its sub-blocks
            ++at;
            if (!skipSubBlocks()) break;
        } else {
            break;  // the trailer, or neither an image nor an extension
        }
    }
    if (first) first->decoderBytes = framePixels;
    return first;
}

// The directory of images, each checked where its data begins (an info header
// with the height of image and mask together, or a PNG): the decoder may take
// any one of them, so the size is the largest of each side. It holds the image
// it takes at up to 8 bytes a pixel (a PNG of 16-bit channels).
std::optional<PictureHeader> ico(std::span<const unsigned char> bytes) {
    const Bytes b(bytes);
    if (!b.startsWith(std::string_view("\0\0\1\0", 4)) || !b.has(4, 2)) return std::nullopt;
    const std::uint32_t count = b.le16(4);
    if (count == 0 || !b.has(6, 16 * std::size_t{count})) return std::nullopt;
    PixelSize largest;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = b.le32(6 + 16 * std::size_t{i} + 12);
        if (!b.has(offset, 1)) return std::nullopt;
        const std::span<const unsigned char> image = bytes.subspan(offset);
        std::optional<PictureHeader> header = png(Bytes(image));
        if (!header) {
            const Bytes info(image);
            if (!info.has(0, 12) || info.le32(0) < 12) return std::nullopt;
            header = declared(PictureFormat::Ico, info.le32(4), info.le32(8) / 2);
        }
        if (!header) return std::nullopt;
        largest = {std::max(largest.width, header->size.width), std::max(largest.height, header->size.height)};
    }
    return PictureHeader{PictureFormat::Ico, largest, product(pixels(largest), 8)};
}

// The next marker as libjpeg finds it: bytes up to a 0xFF are skipped, so is
// fill (more 0xFF), and 0xFF 0x00 is a stuffed zero of a scan's data, no
// marker. `at` is left past the marker's code.
std::optional<unsigned> nextMarker(std::span<const unsigned char> bytes, std::size_t& at) {
    for (;;) {
        if (at >= bytes.size()) return std::nullopt;
        const void* found = std::memchr(bytes.data() + at, 0xFF, bytes.size() - at);
        if (found == nullptr) return std::nullopt;
        at = static_cast<std::size_t>(static_cast<const unsigned char*>(found) - bytes.data());
        while (at < bytes.size() && bytes[at] == 0xFF) ++at;
        if (at >= bytes.size()) return std::nullopt;
        const unsigned code = bytes[at++];
        if (code != 0x00) return code;
    }
}

// Markers up to the first start of frame, each stepped over by its length,
// the frame's components, then every scan up to the end of the picture. A
// scan or the end before any frame declares nothing. A JPEG of more than one
// scan has all its coefficients held (2 bytes each, in blocks of 64 that fill
// the components' sampling); the Windows decoder holds the frame too.
std::optional<PictureHeader> jpeg(std::span<const unsigned char> bytes) {
    const Bytes b(bytes);
    if (!b.startsWith("\xFF\xD8")) return std::nullopt;
    struct Component {
        unsigned across, down;  // sampling factors
    };
    std::optional<PictureHeader> frame;
    Component components[255]{};
    unsigned componentCount = 0;
    bool progressive = false;
    int scans = 0;
    std::size_t at = 2;
    for (;;) {
        const std::optional<unsigned> marker = nextMarker(bytes, at);
        if (!marker || *marker == 0xD9) break;                           // the end of the picture
        if (*marker == 0x01 || (*marker >= 0xD0 && *marker <= 0xD8)) continue;  // markers without a length
        if (!b.has(at, 2)) break;
        const std::uint32_t length = b.be16(at);
        // libjpeg steps over an application segment, a comment or a DNL by
        // its length and no less than the length itself; any other segment
        // shorter than that ends its reading.
        const bool skipped = (*marker >= 0xE0 && *marker <= 0xEF) || *marker == 0xFE || *marker == 0xDC;
        if (length < 2 && !skipped) break;
        const bool startOfFrame = *marker >= 0xC0 && *marker <= 0xCF && *marker != 0xC4 && *marker != 0xC8 && *marker != 0xCC;
        if (startOfFrame) {
            if (frame || length < 8 || !b.has(at, 8)) break;
            componentCount = b.byte(at + 7);
            if (componentCount == 0 || length < 8 + 3 * componentCount || !b.has(at, 8 + 3 * std::size_t{componentCount}))
                break;
            frame = declared(PictureFormat::Jpeg, b.be16(at + 5), b.be16(at + 3));
            if (!frame) break;
            for (unsigned c = 0; c < componentCount; ++c) {
                const unsigned sampling = b.byte(at + 9 + 3 * std::size_t{c});
                components[c] = {std::max(sampling >> 4, 1u), std::max(sampling & 15, 1u)};
            }
            progressive = (*marker & 0x3) == 2;  // SOF2, SOF6, SOF10, SOF14
        } else if (*marker == 0xDA) {
            if (!frame) break;
            ++scans;
        }
        at += std::max<std::uint32_t>(length, 2);
    }
    if (!frame) return std::nullopt;
    frame->passes = std::max(scans, 1);
    std::int64_t held = product(pixels(frame->size), componentCount);
    if (progressive || scans > 1) {
        unsigned mostAcross = 1, mostDown = 1;
        for (unsigned c = 0; c < componentCount; ++c) {
            mostAcross = std::max(mostAcross, components[c].across);
            mostDown = std::max(mostDown, components[c].down);
        }
        const auto blocks = [](std::int64_t side, unsigned sampling, unsigned most) {
            const std::int64_t perBlock = 8 * std::int64_t{most};
            const std::int64_t count = (product(side, sampling) + perBlock - 1) / perBlock;
            return (count + sampling - 1) / sampling * sampling;
        };
        for (unsigned c = 0; c < componentCount; ++c) {
            const Component& k = components[c];
            held = sum(held, product(product(blocks(frame->size.width, k.across, mostAcross),
                                             blocks(frame->size.height, k.down, mostDown)),
                                     128));
        }
    }
    frame->decoderBytes = held;
    return frame;
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes) {
    const Bytes b(bytes);
    if (auto header = png(b)) return header;
    if (auto header = jpeg(bytes)) return header;
    if (auto header = bmp(b)) return header;
    if (auto header = gif(b)) return header;
    return ico(bytes);
}

bool withinPictureBounds(PixelSize size) {
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           std::int64_t{size.width} * size.height <= kMaxPicturePixels;
}

std::int64_t decodingBytes(const PictureHeader& header) {
    return sum(product(pixels(header.size), 4), header.decoderBytes);
}

bool withinDecodingBounds(const PictureHeader& header) {
    return withinPictureBounds(header.size) && decodingBytes(header) <= kMaxDecodingBytes &&
           header.passes <= kMaxPicturePasses && product(pixels(header.size), header.passes) <= kMaxPicturePassPixels;
}

}  // namespace platform
