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
    explicit SdlPicture(SDL_Surface* surface) : surface_(surface), size_{surface->w, surface->h} {}
    ~SdlPicture() override { SDL_FreeSurface(surface_); }
    SdlPicture(const SdlPicture&) = delete;
    SdlPicture& operator=(const SdlPicture&) = delete;

    PixelSize size() const override { return size_; }
    // Null once dropped.
    SDL_Surface* surface() const { return surface_; }
    // Frees the pixels, for a picture that the window's image holds and that
    // can be decoded again where it is needed whole once more.
    void dropPixels() const {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }

private:
    mutable SDL_Surface* surface_;
    PixelSize size_;
};

// The picture the bytes hold, whose header the runtime read and found within
// its bounds (platform/runtime/picture_header.h). Null when its decoder reads
// another size than the header's, or cannot read it.
PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes, const PictureHeader& header);

}  // namespace platform
