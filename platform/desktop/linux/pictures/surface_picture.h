#pragma once
// A picture held as an SDL surface, as every decoder of this system makes it
// (sdl_picture.h, sdl_jpeg.h) and the desktop backend draws it. It has a file
// of its own so that the decoders need not reach each other for it.

#include <SDL.h>

#include "platform/runtime/picture.h"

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

}  // namespace platform
