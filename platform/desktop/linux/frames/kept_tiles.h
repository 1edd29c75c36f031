#pragma once
// The window's pixels under what a frame draws over its backdrop, kept in
// tiles as they were straight after the backdrop was drawn: a later frame puts
// back only these tiles instead of the whole backdrop, which then need not be
// held beside the window's own image.

#include <vector>

#include <SDL.h>

namespace platform {

class KeptTiles {
public:
    // Forgets every tile: `surface` has just been drawn whole.
    void reset(const SDL_Surface& surface);
    // Keeps each tile `area` touches that is not kept yet, as `surface` shows
    // it now. Called before anything is drawn into `area`.
    void keep(SDL_Surface& surface, const SDL_Rect& area);
    // Puts every kept tile back as it was kept.
    void restore(SDL_Surface& surface) const;

    static constexpr int kSide = 16;  // pixels a side

private:
    SDL_Rect tileBox(int tile) const;

    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 0;
    int columns_ = 0;
    std::vector<int> keptAt_;  // by tile, row by row: its first byte in pixels_, or -1
    std::vector<int> kept_;    // the tiles kept, in the order kept
    std::vector<unsigned char> pixels_;
};

}  // namespace platform
