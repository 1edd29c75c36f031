#pragma once
// What a picture file says about itself before any pixel is decoded: its format
// and its size. Backends decode only the formats named here, each with its own
// decoder, and only pictures within the bounds below: a small file can declare
// a picture that would take gigabytes to decode.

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
};

// A side and an area far beyond what the window shows, yet small enough to
// decode quickly into a few tens of megabytes: a 4K (3840 x 2160) picture fits.
inline constexpr int kMaxPictureSide = 16384;
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{8} << 20;
// Room for a picture of the largest area, even stored without compression.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{32} << 20;

// The format and size the bytes declare; nothing when they begin no picture of
// a format above, or declare no size.
std::optional<PictureHeader> readPictureHeader(std::span<const unsigned char> bytes);

// Whether a picture of this size may be decoded.
bool withinPictureBounds(PixelSize size);

}  // namespace platform
