#pragma once
// Picture decoding for every backend on this system: JPEG by libjpeg, the other
// formats by SDL_image, each after its decoder's own reading of the header where
// the library has one. Needs no screen: decoding works before (and without) any
// window.

#include <span>

#include <SDL.h>

#include "platform/runtime/picture.h"
#include "platform/runtime/picture_header.h"

namespace platform {

class SdlPicture : public Picture {
public:
    explicit SdlPicture(SDL_Surface* surface) : surface_(surface) {}
    ~SdlPicture() override { SDL_FreeSurface(surface_); }
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    PixelSize size() const override { return {surface_->w, surface_->h}; }
    SDL_Surface* surface() const { return surface_; }

private:
    SDL_Surface* surface_;
};

// The picture the bytes hold, whose header the runtime read and found within
// its bounds (platform/runtime/picture_header.h). Null when its decoder reads
// another size than the header's, or cannot read it.
PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes, const PictureHeader& header);

}  // namespace platform
