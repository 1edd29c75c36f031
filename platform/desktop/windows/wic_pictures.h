#pragma once
// Pictures decoded and enlarged by the Windows Imaging Component, which is
// loaded, and COM started on the calling thread, when first needed.

#include <windows.h>

#include <span>

#include "platform/runtime/look.h"
#include "platform/runtime/picture.h"
#include "platform/runtime/picture_header.h"

namespace platform {

// A decoded picture: premultiplied BGRA, top row first, ready for AlphaBlend.
// The bitmap may hold only the picture's top-left part, as far as a window
// shows it; an opaque one is copied rather than blended. A packed one has no
// bitmap: it is drawn straight from rows the program file holds.
class Win32Picture : public Picture {
public:
    Win32Picture(HBITMAP bitmap, PixelSize size) : Win32Picture(bitmap, size, size) {}
    Win32Picture(HBITMAP bitmap, PixelSize size, PixelSize decoded, bool opaque = false)
        : bitmap_(bitmap), size_(size), decoded_(decoded), opaque_(opaque) {}
    // Opaque rows in the program file, described by `packed`, which lasts
    // as long as the program.
    Win32Picture(const BITMAPINFO& packed, const void* rows, PixelSize size, PixelSize decoded)
        : size_(size), decoded_(decoded), opaque_(true), packed_(&packed), rows_(rows) {}
    ~Win32Picture() override {
        if (bitmap_ != nullptr) ::DeleteObject(bitmap_);
    }
    Win32Picture(const Win32Picture&) = delete;
    Win32Picture& operator=(const Win32Picture&) = delete;
    PixelSize size() const override { return size_; }
    HBITMAP bitmap() const { return bitmap_; }
    PixelSize decodedSize() const { return decoded_; }
    bool opaque() const { return opaque_; }
    const BITMAPINFO* packed() const { return packed_; }
    const void* rows() const { return rows_; }

private:
    HBITMAP bitmap_ = nullptr;
    PixelSize size_;
    PixelSize decoded_;
    bool opaque_;
    const BITMAPINFO* packed_ = nullptr;
    const void* rows_ = nullptr;
};

// A 32-bit bitmap of `size`, top row first, for a Win32Picture; null when the
// system has no room for it. `pixels` is where its rows are.
HBITMAP topDownBitmap(PixelSize size, void** pixels);

// The picture in a file's bytes, whose header the runtime has read and found
// within its bounds, by the decoder of the format it names; null when that
// decoder reads another size than the header's, or cannot decode it.
PicturePtr decodeWicPicture(std::span<const unsigned char> bytes, const PictureHeader& header);

// The part of a picture that a window of `shown` 96-dpi pixels shows,
// enlarged smoothly by `scale`; null when the system cannot.
PicturePtr enlargedPicture(const Win32Picture& picture, PixelSize shown, float scale);

}  // namespace platform
