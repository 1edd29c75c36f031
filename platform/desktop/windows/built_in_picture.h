#pragma once
// The built-in picture's top-left part, as far as the window shows it at 96
// dpi, decoded when the program was built (cmake/Windows.cmake) and kept among
// the program file's resources as a packed bitmap: at start-up it is drawn
// straight from there, with no decoder loaded and no copy made. The pixels are
// the JPEG decoder's own, those the whole picture holds there.

#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"
#include "platform/desktop/windows/wic_pictures.h"

namespace platform {

// The picture of `whole` pixels with its top-left `shown` ones held; null when
// the program file holds no such part or one smaller than `shown`.
PicturePtr builtInPictureShownPart(PixelSize whole, PixelSize shown);

// A packed picture's pixels in a bitmap of its own, for the imaging component
// to enlarge; null when the system cannot make one.
PicturePtr unpackedPicture(const Win32Picture& packed);

}  // namespace platform
