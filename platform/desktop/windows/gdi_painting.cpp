#include "platform/desktop/windows/gdi_painting.h"

#include <algorithm>

#include "platform/runtime/focus_rectangle.h"

namespace platform {

PaintBuffer::PaintBuffer(HDC screen, PixelSize size)
    : dc_(::CreateCompatibleDC(screen)), bitmap_(::CreateCompatibleBitmap(screen, size.width, size.height)) {
    previous_ = ::SelectObject(dc_, bitmap_);
}

PaintBuffer::~PaintBuffer() {
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

void drawPicture(HDC target, const Win32Picture& picture, PixelSize clientSize) {
    const int width = std::min(picture.decodedSize().width, clientSize.width);
    const int height = std::min(picture.decodedSize().height, clientSize.height);
    if (picture.packed() != nullptr) {
        // Top-down rows: the source's origin is their top-left corner.
        ::StretchDIBits(target, 0, 0, width, height, 0, 0, width, height, picture.rows(), picture.packed(),
                        DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    const HDC source = ::CreateCompatibleDC(target);
    const HGDIOBJ previous = ::SelectObject(source, picture.bitmap());
    if (picture.opaque()) {
        ::BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    } else {
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // GDI's own entry, which msimg32's AlphaBlend forwards to: msimg32 is
        // no DLL the system keeps to its own copy, and the game's directory
        // is searched for the program's imports first.
        ::GdiAlphaBlend(target, 0, 0, width, height, source, 0, 0, width, height, blend);
    }
    ::SelectObject(source, previous);
    ::DeleteDC(source);
}

void drawFocusRectangle(HDC target, const PixelBox& box, PixelSize clientSize) {
    forEachFocusDot(box.corner, box.size, clientSize,
                    [&](int x, int y) { ::SetPixel(target, x, y, ::GetPixel(target, x, y) ^ 0x00FFFFFF); });
}

}  // namespace platform
