#include "platform/desktop/linux/frames/focus_drawing.h"

#include "platform/runtime/focus_rectangle.h"

namespace platform {

void drawFocusRectangle(SDL_Surface* target, const PixelBox& box) {
    const Uint32 invert = target->format->Rmask | target->format->Gmask | target->format->Bmask;
    const int bytes = target->format->BytesPerPixel;
    if (SDL_LockSurface(target) != 0) return;
    forEachFocusDot(box.corner, box.size, {target->w, target->h}, [&](int x, int y) {
        auto* pixel = static_cast<unsigned char*>(target->pixels) + y * target->pitch + x * bytes;
        Uint32 value = 0;
        SDL_memcpy(&value, pixel, static_cast<std::size_t>(bytes));
        value ^= invert;
        SDL_memcpy(pixel, &value, static_cast<std::size_t>(bytes));
    });
    SDL_UnlockSurface(target);
}

}  // namespace platform
