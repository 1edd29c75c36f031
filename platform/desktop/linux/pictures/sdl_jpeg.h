#pragma once
// JPEG decoding with libjpeg, straight into the pixels of an X window of 24
// colour bits (XRGB8888), the colours SDL_image gives: a player's picture
// whole, or only the top-left part of the built-in one, the part a window
// shows when it draws the picture unscaled from its top-left corner (the rest
// is never decoded nor held, which spares most of a large picture's memory and
// decoding time).

#include <span>

#include "platform/runtime/look.h"
#include "platform/runtime/picture_header.h"
#include "platform/desktop/linux/pictures/surface_picture.h"

namespace platform {

// Holds the decoded part, and tells the whole picture's size.
class SdlPictureTopLeft : public SdlPicture {
public:
    SdlPictureTopLeft(SDL_Surface* part, PixelSize whole) : SdlPicture(part), whole_(whole) {}
    PixelSize size() const override { return whole_; }

private:
    PixelSize whole_;
};

// The whole picture, decoded only when libjpeg's own reading of its header
// finds the size `header` declares, and stopped, as not decodable, when it
// meets more scans than the header counted, or needs more memory than the
// header counted for its decoder (and a few megabytes for its buffers).
// Four-colour (CMYK) pictures come as SDL_image has them, the four samples
// in BGRA order. Null when it is not a JPEG that may be decoded.
PicturePtr decodeJpeg(std::span<const unsigned char> bytes, const PictureHeader& header);

// The picture with at least its top-left `shown` pixels decoded (rounded up to
// the JPEG's blocks, plus one pixel for smooth scaling at the edge). Null when
// the bytes are not a baseline three-colour JPEG, or not a valid one:
// decodeJpeg then decodes them whole, or rejects them.
PicturePtr decodeJpegTopLeft(std::span<const unsigned char> bytes, PixelSize shown);

}  // namespace platform
