#pragma once
// What a frame drawn whole stands on: the back colour with the form's picture
// on it, filling the window's image. It is composed once a picture, in the
// window's pixel format, and kept with that picture; the built-in picture,
// which lies in the program file, is not kept beside the window's image: its
// pixels move into the image, and it is decoded again for the next frame drawn
// whole, then dropped again. Together they save the 1.8 MB of a second copy.

#include <span>

#include <SDL.h>

#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"

namespace platform {

class Backdrop {
public:
    Backdrop() = default;
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // The built-in picture's bytes and the most of it the window shows, from
    // which it is decoded again once its pixels have moved into the window.
    void builtInPictureFrom(std::span<const unsigned char> bytes, PixelSize shown);
    // The built-in picture as decoded, which the form may come to hold.
    void builtInPictureIs(const Picture* decoded) { builtInPicture_ = decoded; }
    // Under the labels: the window's colour where no picture covers it.
    void backColourIs(Colour colour) { backColour_ = colour; }

    // Draws the back colour with `picture` (from the desktop's decoder, or
    // none) at its top left over the whole of `target`, whose pixels are
    // `scale` times the window's at 96 dots per inch.
    void drawWhole(SDL_Surface& target, const PicturePtr& picture, float scale);

private:
    SDL_Surface* sourceFor(const SDL_Surface& target, const PicturePtr& picture, float scale);
    SDL_Surface* builtInPictureAgain();

    Colour backColour_ = 0;

    // The back colour with the picture on it, kept with that picture: a
    // surface of its own, or the picture's when that needs no back colour.
    // Its top-left size_ pixels are the window at 96 dots per inch.
    PicturePtr picture_;
    SDL_Surface* source_ = nullptr;
    SDL_Surface* own_ = nullptr;
    PixelSize size_;

    std::span<const unsigned char> builtInPictureBytes_;
    PixelSize builtInPictureShown_;
    const Picture* builtInPicture_ = nullptr;
    // The built-in picture decoded again, until its pixels move in once more.
    PicturePtr decodedAgain_;
    bool movedIn_ = false;  // the source was the built-in picture, now dropped
};

}  // namespace platform
