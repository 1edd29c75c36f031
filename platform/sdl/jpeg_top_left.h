#pragma once
// Decoding of only the top-left part of a baseline JPEG picture: the part a
// window shows when it draws the picture unscaled from its top-left corner.
// The rest is never decoded nor held, which spares most of a large picture's
// memory and decoding time. The pixels decoded are those SDL_image gives, in
// the format of an X window of 24 colour bits (XRGB8888).

#include <span>

#include "platform/runtime/look.h"
#include "platform/sdl/sdl_picture.h"

namespace platform {

// Holds the decoded part, and tells the whole picture's size.
class SdlPictureTopLeft : public SdlPicture {
public:
    SdlPictureTopLeft(SDL_Surface* part, PixelSize whole) : SdlPicture(part), whole_(whole) {}
    PixelSize size() const override { return whole_; }

private:
    PixelSize whole_;
};

// The picture with at least its top-left `shown` pixels decoded (rounded up to
// the JPEG's blocks, plus one pixel for smooth scaling at the edge). Null when
// the bytes are not a baseline three-colour JPEG, or not a valid one:
// decodeSdlPicture then decodes them whole, or rejects them.
PicturePtr decodeJpegTopLeft(std::span<const unsigned char> bytes, PixelSize shown);

}  // namespace platform
