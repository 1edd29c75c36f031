#pragma once
// What a picture file says about itself before any pixel is decoded: its format,
// its size and what decoding it costs. Backends decode only the formats named
// here, each with its own decoder, and only pictures within the bounds below: a
// small file can declare a picture that would take gigabytes to decode, or a
// progressive JPEG so many scans that its decoding never ends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/runtime/look.h"

namespace platform {

// The raster formats a background picture may come in. Vector and scripted
// formats are never decoded.
enum class PictureFormat { Bmp, Gif, Ico, Jpeg, Png };

struct PictureHeader {
    PictureFormat format;
    PixelSize size;
    // The bytes a decoder may hold at once beside the decoded picture: the
    // whole frame at the file's own depth (the system's decoder on Windows),
    // a JPEG's coefficients when it has more than one scan, every frame of a
    // GIF (the Windows decoder reads them all).
    std::int64_t decoderBytes = 0;
    // The passes a decoder makes over the picture: a JPEG's scans, 1 otherwise.
    int passes = 1;
};

// A side and an area far beyond what the window shows, yet small enough to
// decode quickly into a few tens of megabytes: a 4K (3840 x 2160) picture fits.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{8} << 20;
// Room for a picture of the largest area, even stored without compression.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{32} << 20;
// What decoding one picture may hold: the decoded picture at 4 bytes a pixel
// and what its decoder holds beside it. An 8-bit 4K picture fits.
inline constexpr std::int64_t kMaxDecodingBytes = std::int64_t{64} << 20;
// A progressive JPEG is decoded in a pass over the picture per scan; encoders
// write about ten, and a file that repeats its scans only costs time: at most
// 100 passes, and no more than 8 over a picture of the largest area (a quarter
// of a second at most), which still lets ten scans cover the largest
// progressive picture whose decoding fits in its bytes.
inline constexpr int kMaxPicturePasses = 100;
inline constexpr std::int64_t kMaxPicturePassPixels = 8 * kMaxPicturePixels;

// The format and size the bytes declare; nothing when they begin no picture of
// a format above, or declare no size.
std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes);

// Whether a picture of this size may be decoded.
bool withinPictureBounds(PixelSize size);

// What a picture's decoding holds at most: the decoded picture at 4 bytes a
// pixel, and its decoder's own bytes.
std::int64_t decodingBytes(const PictureHeader& header);

// Whether a picture of this header may be decoded: its size, the bytes its
// decoding holds and the passes it makes are within the bounds above.
bool withinDecodingBounds(const PictureHeader& header);

}  // namespace platform
