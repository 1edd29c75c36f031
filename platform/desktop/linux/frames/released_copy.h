#pragma once
// A copy of a picture into the window's image that hands the picture's pages
// back to the system as its rows are copied, so that the two are never both
// resident whole. The picture's pixels are lost: it is to be freed next.

#include <SDL.h>

namespace platform {

// Copies the top-left `target`-sized part of `source`, which must be as large,
// in the same pixel format, and drawn without blending.
void copyReleasingSource(SDL_Surface& source, SDL_Surface& target);

}  // namespace platform
