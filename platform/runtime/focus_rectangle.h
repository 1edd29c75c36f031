#pragma once
// The focus rectangle as both backends draw it: a dotted line just outside a
// label's box. The dots are the pixels of the window whose coordinates add up
// to an even number, so the pattern is the same in both backends; each backend
// inverts the pixels it is given.

#include "platform/runtime/look.h"

namespace platform {

// Calls `dot(x, y)` for every dot around the box of `size` pixels at `corner`
// that lies inside a window of `window` pixels.
template <typename Dot>
void forEachFocusDot(PixelPoint corner, PixelSize size, PixelSize window, Dot&& dot) {
    const int left = corner.x - 1, top = corner.y - 1, right = corner.x + size.width, bottom = corner.y + size.height;
    const auto visit = [&](int x, int y) {
        if ((x + y) % 2 == 0 && x >= 0 && y >= 0 && x < window.width && y < window.height) dot(x, y);
    };
    for (int x = left; x <= right; ++x) {
        visit(x, top);
        visit(x, bottom);
    }
    for (int y = top + 1; y < bottom; ++y) {
        visit(left, y);
        visit(right, y);
    }
}

}  // namespace platform
