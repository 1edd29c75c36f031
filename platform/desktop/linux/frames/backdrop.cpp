#include "platform/desktop/linux/frames/backdrop.h"

#include <cmath>

#include "platform/desktop/linux/frames/released_copy.h"
#include "platform/desktop/linux/pictures/sdl_jpeg.h"
#include "platform/desktop/linux/pictures/sdl_picture.h"

namespace platform {

Backdrop::~Backdrop() { SDL_FreeSurface(own_); }

void Backdrop::builtInPictureFrom(std::span<const unsigned char> bytes, PixelSize shown) {
    builtInPictureBytes_ = bytes;
    builtInPictureShown_ = shown;
}

void Backdrop::drawWhole(SDL_Surface& target, const PicturePtr& picture, float scale) {
    SDL_Surface* source = sourceFor(target, picture, scale);
    if (source == nullptr) return;
    const SDL_Rect part{0, 0, size_.width, size_.height};
    // The built-in picture as its own backdrop lies in the program file: its
    // pixels move into the image rather than stay beside it.
    const bool movesIn = source != own_ && picture.get() == builtInPicture_;
    if (part.w == target.w && part.h == target.h) {
        if (movesIn) {
            copyReleasingSource(*source, target);
        } else {
            SDL_BlitSurface(source, &part, &target, nullptr);
        }
    } else if (SDL_SoftStretchLinear(source, &part, &target, nullptr) != 0) {
        // Bilinear where the format allows it (32 bits a pixel, as X gives).
        SDL_BlitScaled(source, &part, &target, nullptr);
    }
    if (movesIn) {
        if (decodedAgain_) {
            decodedAgain_.reset();
        } else {
            static_cast<const SdlPicture&>(*picture).dropPixels();
        }
        source_ = nullptr;
        movedIn_ = true;
    }
}

// Composed once per picture in the window's own format: later frames copy it in
// one plain blit, and only the part the window shows is ever converted. On a
// scaled desktop it is kept at 96 dots per inch, a quarter of the memory at
// scale 2, and each frame enlarges it smoothly. An opaque picture already in
// the window's format that covers the whole unscaled window, as the built-in
// one is decoded, is its own backdrop: no copy of it is made.
SDL_Surface* Backdrop::sourceFor(const SDL_Surface& target, const PicturePtr& picture, float scale) {
    if (source_ != nullptr && picture == picture_) return source_;
    // The built-in picture moved in: decoded again as the general path below
    // would, but a decoding that fails (no memory) leaves this frame undrawn and
    // is tried again on the next, where that path would keep the bare colour.
    if (movedIn_ && picture == picture_) {
        SDL_Surface* again = builtInPictureAgain();
        if (again != nullptr) SDL_SetSurfaceBlendMode(again, SDL_BLENDMODE_NONE);
        return again;
    }
    movedIn_ = false;
    SDL_FreeSurface(own_);
    own_ = nullptr;
    source_ = nullptr;
    picture_ = picture;
    const int width = static_cast<int>(std::lround(static_cast<float>(target.w) / scale));
    const int height = static_cast<int>(std::lround(static_cast<float>(target.h) / scale));
    size_ = {width, height};
    // Every picture the form holds came from the desktop's decoder.
    SDL_Surface* pictureSurface = picture ? static_cast<const SdlPicture&>(*picture).surface() : nullptr;
    if (picture && pictureSurface == nullptr && picture.get() == builtInPicture_) pictureSurface = builtInPictureAgain();
    if (pictureSurface != nullptr && width == target.w && height == target.h &&
        pictureSurface->format->format == target.format->format && pictureSurface->format->Amask == 0 &&
        SDL_HasColorKey(pictureSurface) == SDL_FALSE && pictureSurface->w >= width && pictureSurface->h >= height) {
        SDL_SetSurfaceBlendMode(pictureSurface, SDL_BLENDMODE_NONE);
        source_ = pictureSurface;
        return source_;
    }
    own_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, target.format->BitsPerPixel, target.format->format);
    if (own_ == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(own_, SDL_BLENDMODE_NONE);
    SDL_FillRect(own_, nullptr, SDL_MapRGB(own_->format, static_cast<Uint8>(red(backColour_)),
                                           static_cast<Uint8>(green(backColour_)), static_cast<Uint8>(blue(backColour_))));
    // One with transparency shows the back colour through it.
    if (pictureSurface != nullptr) SDL_BlitSurface(pictureSurface, nullptr, own_, nullptr);
    decodedAgain_.reset();
    source_ = own_;
    return source_;
}

// The built-in picture's shown part, decoded again from the program file
// after its first pixels moved into the window's image; held until dropped.
SDL_Surface* Backdrop::builtInPictureAgain() {
    decodedAgain_ = decodeJpegTopLeft(builtInPictureBytes_, builtInPictureShown_);
    return decodedAgain_ ? static_cast<const SdlPicture&>(*decodedAgain_).surface() : nullptr;
}

}  // namespace platform
