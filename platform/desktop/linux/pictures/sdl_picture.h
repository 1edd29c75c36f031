#pragma once
// Picture decoding for every backend on this system: JPEG by libjpeg, the other
// formats by SDL_image, each after its decoder's own reading of the header where
// the library has one. Needs no screen: decoding works before (and without) any
// window.

#include <span>

#include "platform/runtime/picture.h"
#include "platform/runtime/picture_header.h"
#include "platform/desktop/linux/pictures/surface_picture.h"

namespace platform {

// The picture the bytes hold, whose header the runtime read and found within
// its bounds (platform/runtime/picture_header.h), as an SdlPicture. Null when
// its decoder reads another size than the header's, or cannot read it.
PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes, const PictureHeader& header);

}  // namespace platform
