#pragma once
// The keyboard focus as the Linux windows draw it into their images.

#include <SDL.h>

#include "platform/runtime/label_drawing.h"

namespace platform {

// Draws the focus rectangle just outside `box`, every dot inverted so that it
// shows on any picture.
void drawFocusRectangle(SDL_Surface* target, const PixelBox& box);

}  // namespace platform
