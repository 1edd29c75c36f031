#pragma once
// The part of the built-in picture the launcher's window shows first (its
// top-left 790 x 583 pixels), decoded with libjpeg-turbo straight into a
// buffer of 32-bit BGRX pixels, as the bare X clients put it on the screen.

#include <cstddef>
#include <cstdint>

namespace bench {

inline constexpr int kShownWidth = 790;
inline constexpr int kShownHeight = 583;

// The bytes a decode needs: rows of the picture's width rounded up to its
// blocks, which the crop may take in.
std::size_t shownPictureBytes();

// Decodes the shown part into pixels, rows of rowPixels pixels each (at least
// kShownWidth); false when the built-in picture does not decode.
bool decodeShownPicture(std::uint32_t* pixels, int rowPixels);

// The row length, in pixels, that the decode's crop leaves.
int shownPictureRowPixels();

}  // namespace bench
