/*
 * Saves square blocks of a surface's pixels and later copies them back over whatever was drawn
 * there. reset() fixes the size and pixel format the other calls work with, so it comes first;
 * keep() then appends blocks to one byte buffer, and restore() walks the list of kept blocks.
 * Restoring forgets nothing, so the same blocks go back on each call until the next reset().
 */
#include "platform/desktop/linux/frames/kept_tiles.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Each row of the tile at `box`, between the surface and the tile's bytes.
template <typename Copy>
void forEachRow(const SDL_Surface& surface, const SDL_Rect& box, int bytesPerPixel, Copy&& copy) {
    const auto rowBytes = static_cast<std::size_t>(box.w * bytesPerPixel);
    for (int y = 0; y < box.h; ++y) {
        const std::size_t offset = static_cast<std::size_t>(box.y + y) * static_cast<std::size_t>(surface.pitch) +
                                   static_cast<std::size_t>(box.x * bytesPerPixel);
        copy(static_cast<unsigned char*>(surface.pixels) + offset, static_cast<std::size_t>(y) * rowBytes, rowBytes);
    }
}

}  // namespace

void KeptTiles::reset(const SDL_Surface& surface) {
    width_ = surface.w;
    height_ = surface.h;
    bytesPerPixel_ = surface.format->BytesPerPixel;
    // Rounded up, so that a partial tile at the edge counts: a width of 100 gives 7 columns.
    columns_ = (width_ + kSide - 1) / kSide;
    const int rows = (height_ + kSide - 1) / kSide;
    keptAt_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows), -1);
    kept_.clear();
    pixels_.clear();
}

SDL_Rect KeptTiles::tileBox(int tile) const {
    const int x = tile % columns_ * kSide;
    const int y = tile / columns_ * kSide;
    // Edge tiles are cut to the surface: at width 100, column 6 starts at 96 and is 4 wide.
    return {x, y, std::min(kSide, width_ - x), std::min(kSide, height_ - y)};
}

void KeptTiles::keep(SDL_Surface& surface, const SDL_Rect& area) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const int right = std::min(area.x + area.w, width_);
    const int bottom = std::min(area.y + area.h, height_);
    // The lock is tried last, so that no early return leaves the surface locked.
    if (left >= right || top >= bottom || surface.w != width_ || surface.h != height_ || SDL_LockSurface(&surface) != 0)
        return;
    const auto tileBytes = static_cast<std::size_t>(kSide * kSide * bytesPerPixel_);
    for (int row = top / kSide; row <= (bottom - 1) / kSide; ++row) {
        for (int column = left / kSide; column <= (right - 1) / kSide; ++column) {
            const int tile = row * columns_ + column;
            int& at = keptAt_[static_cast<std::size_t>(tile)];
            // A tile kept earlier may be drawn over by now; copying it again would save that
            // drawing.
            if (at >= 0) continue;
            // An offset rather than a pointer, since the resize may move the buffer; `into` is
            // taken after it for the same reason.
            at = static_cast<int>(pixels_.size());
            pixels_.resize(pixels_.size() + tileBytes);
            kept_.push_back(tile);
            unsigned char* into = pixels_.data() + at;
            forEachRow(surface, tileBox(tile), bytesPerPixel_, [&](unsigned char* shown, std::size_t offset, std::size_t bytes) {
                std::memcpy(into + offset, shown, bytes);
            });
        }
    }
    SDL_UnlockSurface(&surface);
}

void KeptTiles::restore(SDL_Surface& surface) const {
    if (kept_.empty() || surface.w != width_ || surface.h != height_ || SDL_LockSurface(&surface) != 0) return;
    for (const int tile : kept_) {
        const unsigned char* from = pixels_.data() + keptAt_[static_cast<std::size_t>(tile)];
        forEachRow(surface, tileBox(tile), bytesPerPixel_, [&](unsigned char* shown, std::size_t offset, std::size_t bytes) {
            std::memcpy(shown, from + offset, bytes);
        });
    }
    SDL_UnlockSurface(&surface);
}

}  // namespace platform
