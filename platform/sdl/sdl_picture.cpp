#include "platform/sdl/sdl_picture.h"

#include <SDL_image.h>

namespace platform {

PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes) {
    if (bytes.empty()) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = IMG_Load_RW(stream, 1);
    if (surface == nullptr) return nullptr;
    return std::make_shared<SdlPicture>(surface);
}

}  // namespace platform
