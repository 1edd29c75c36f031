#pragma once
// GDI's part of a frame beside the text: the buffer it may be drawn in, the
// picture and the focus rectangle.

#include <windows.h>

#include "platform/runtime/label_drawing.h"
#include "platform/runtime/look.h"
#include "platform/desktop/windows/wic_pictures.h"

namespace platform {

// The buffer a frame that replaces one shown is drawn into, to reach the
// screen at once.
class PaintBuffer {
public:
    PaintBuffer(HDC screen, PixelSize size);
    ~PaintBuffer();
    PaintBuffer(const PaintBuffer&) = delete;
    PaintBuffer& operator=(const PaintBuffer&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_;
};

// The picture at the top left, blended where it is transparent, as far as
// the window shows it.
void drawPicture(HDC target, const Win32Picture& picture, PixelSize clientSize);

// The focus, every dot inverted so that it shows on any picture.
void drawFocusRectangle(HDC target, const PixelBox& box, PixelSize clientSize);

}  // namespace platform
