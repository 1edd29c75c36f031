#include "platform/sdl/sdl_picture.h"

#include <SDL_image.h>

#include <climits>

#include "platform/runtime/picture_header.h"

namespace platform {

namespace {

// Each format by its own decoder, never by SDL_image's guess, which would also
// take vector and scripted formats.
SDL_Surface* decode(PictureFormat format, SDL_RWops* stream) {
    switch (format) {
        case PictureFormat::Bmp: return IMG_LoadBMP_RW(stream);
        case PictureFormat::Gif: return IMG_LoadGIF_RW(stream);
        case PictureFormat::Ico: return IMG_LoadICO_RW(stream);
        case PictureFormat::Jpeg: return IMG_LoadJPG_RW(stream);
        case PictureFormat::Png: return IMG_LoadPNG_RW(stream);
    }
    return nullptr;
}

}  // namespace

PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes) {
    const std::optional<PictureHeader> header = readPictureHeader(bytes);
    if (!header || !withinPictureBounds(header->size) || bytes.size() > INT_MAX) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = decode(header->format, stream);
    SDL_RWclose(stream);
    if (surface == nullptr) return nullptr;
    // A decoder that read another size than the header's is not trusted with it
    // (of an icon's images it takes one).
    const bool asDeclared = header->format == PictureFormat::Ico
                                ? surface->w <= header->size.width && surface->h <= header->size.height
                                : surface->w == header->size.width && surface->h == header->size.height;
    if (!asDeclared) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_shared<SdlPicture>(surface);
}

}  // namespace platform
