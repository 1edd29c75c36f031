#pragma once
// Picture decoding with SDL_image, for every backend on this system. Needs no
// screen: decoding works before (and without) any window.

#include <span>

#include <SDL.h>

#include "platform/runtime/picture.h"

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

// Null when the bytes hold no picture of a format and size that may be decoded
// (platform/runtime/picture_header.h), or SDL_image cannot read it.
PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes);

}  // namespace platform
