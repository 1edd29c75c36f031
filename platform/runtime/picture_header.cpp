#include "platform/runtime/picture_header.h"

#include <algorithm>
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

std::optional<PictureHeader> declared(PictureFormat format, std::uint32_t width, std::uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return PictureHeader{format, {side(width), side(height)}};
}

// The signature, then the IHDR chunk, which must come first.
std::optional<PictureHeader> png(const Bytes& b) {
    if (!b.startsWith("\x89PNG\r\n\x1a\n") || !b.has(8, 16) || b.be32(12) != 0x49484452 /* IHDR */) return std::nullopt;
    return declared(PictureFormat::Png, b.be32(16), b.be32(20));
}

// The file header, then an info header: the old 12-byte one with 16-bit sides,
// or a later one with 32-bit sides, the height negative for top row first.
std::optional<PictureHeader> bmp(const Bytes& b) {
    if (!b.startsWith("BM") || !b.has(14, 12)) return std::nullopt;
    const std::uint32_t infoSize = b.le32(14);
    if (infoSize == 12) return declared(PictureFormat::Bmp, b.le16(18), b.le16(20));
    if (infoSize < 16 || !b.has(18, 8)) return std::nullopt;
    const auto width = static_cast<std::int32_t>(b.le32(18));
    const auto height = static_cast<std::int32_t>(b.le32(22));
    if (width <= 0 || height == 0) return std::nullopt;
    const std::uint32_t rows = height < 0 ? 0u - static_cast<std::uint32_t>(height) : static_cast<std::uint32_t>(height);
    return declared(PictureFormat::Bmp, static_cast<std::uint32_t>(width), rows);
}

// The first frame decides: it is the one decoded, and every frame must lie on
// the logical screen.
std::optional<PictureHeader> gif(const Bytes& b) {
    if ((!b.startsWith("GIF87a") && !b.startsWith("GIF89a")) || !b.has(6, 7)) return std::nullopt;
    const std::uint32_t screenWidth = b.le16(6), screenHeight = b.le16(8);
    const unsigned flags = b.byte(10);
    std::size_t at = 13;
    if ((flags & 0x80) != 0) at += 3u << ((flags & 7) + 1);  // the global colour table
    while (b.has(at, 1)) {
        const unsigned introducer = b.byte(at++);
        if (introducer == 0x2C) {  // an image
            if (!b.has(at, 9)) return std::nullopt;
            const auto frame = declared(PictureFormat::Gif, b.le16(at + 4), b.le16(at + 6));
            if (!frame || !declared(PictureFormat::Gif, screenWidth, screenHeight)) return std::nullopt;
            return frame;
        }
        if (introducer != 0x21 || !b.has(at, 1)) return std::nullopt;  // neither an image nor an extension
        ++at;  // the extension's label, then its sub-blocks up to an empty one
        for (;;) {
            if (!b.has(at, 1)) return std::nullopt;
            const unsigned length = b.byte(at++);
            if (length == 0) break;
            at += length;
        }
    }
    return std::nullopt;
}

// The directory of images, each checked where its data begins (an info header
// with the height of image and mask together, or a PNG): the decoder may take
// any one of them, so the size is the largest of each side.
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
    return PictureHeader{PictureFormat::Ico, largest};
}

// Markers up to the first start of frame, stepped over by their lengths as the
// decoder does; a scan or the end before any frame declares nothing.
std::optional<PictureHeader> jpeg(const Bytes& b) {
    if (!b.startsWith("\xFF\xD8")) return std::nullopt;
    std::size_t at = 2;
    for (;;) {
        while (b.has(at, 1) && b.byte(at) != 0xFF) ++at;  // bytes between markers are skipped
        while (b.has(at, 1) && b.byte(at) == 0xFF) ++at;  // and so is fill
        if (!b.has(at, 1)) return std::nullopt;
        const unsigned marker = b.byte(at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // markers without a length
        if (marker == 0xD9 || marker == 0xDA || !b.has(at, 2)) return std::nullopt;
        const std::uint32_t length = b.be16(at);
        const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (length < 8 || !b.has(at, 7)) return std::nullopt;
            return declared(PictureFormat::Jpeg, b.be16(at + 5), b.be16(at + 3));
        }
        if (length < 2) return std::nullopt;
        at += length;
    }
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes) {
    const Bytes b(bytes);
    if (auto header = png(b)) return header;
    if (auto header = jpeg(b)) return header;
    if (auto header = bmp(b)) return header;
    if (auto header = gif(b)) return header;
    return ico(bytes);
}

bool withinPictureBounds(PixelSize size) {
    return size.width >= 1 && size.height >= 1 && size.width <= kMaxPictureSide && size.height <= kMaxPictureSide &&
           std::int64_t{size.width} * size.height <= kMaxPicturePixels;
}

}  // namespace platform
