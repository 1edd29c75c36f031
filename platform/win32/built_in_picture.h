#pragma once
// The built-in picture's top-left part, as far as the window shows it at 96
// dpi, decoded when the program was built (cmake/Windows.cmake) and kept among
// the program file's resources: at start-up it is only copied, with no decoder
// loaded. The pixels are the JPEG decoder's own, those the whole picture holds
// there.

#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"

namespace platform {

// The picture of `whole` pixels with its top-left `shown` ones held; null when
// the program file holds no such part or one smaller than `shown`.
PicturePtr builtInPictureShownPart(PixelSize whole, PixelSize shown);

}  // namespace platform
