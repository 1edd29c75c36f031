#include "platform/desktop/windows/built_in_picture.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <span>

namespace platform {

namespace {

constexpr int kShownPartResource = 2;  // RCDATA, see window/resources/launcher.rc

// The program file's own resource, as mapped with it.
std::span<const unsigned char> resourceBytes(int id) {
    const HMODULE module = ::GetModuleHandleW(nullptr);
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (found == nullptr) return {};
    const HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr) return {};
    return {static_cast<const unsigned char*>(bytes), ::SizeofResource(module, found)};
}

// The packed bitmap the build makes (cmake/PixmapToDib.py): a header of a
// top-down 32-bit picture, then its rows. Checked all the same, so that a
// build gone wrong falls back to the decoder.
const BITMAPINFO* packedBitmap(std::span<const unsigned char> bytes, PixelSize shown) {
    if (bytes.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data());
    const BITMAPINFOHEADER& header = info->bmiHeader;
    if (header.biSize != sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biBitCount != 32 ||
        header.biCompression != BI_RGB || header.biWidth < shown.width || header.biHeight > -shown.height)
        return nullptr;
    const std::size_t stride = static_cast<std::size_t>(header.biWidth) * 4;
    const std::size_t rows = static_cast<std::size_t>(-static_cast<long long>(header.biHeight));
    if ((bytes.size() - sizeof(BITMAPINFOHEADER)) / stride < rows) return nullptr;
    return info;
}

}  // namespace

PicturePtr builtInPictureShownPart(PixelSize whole, PixelSize shown) {
    const std::span<const unsigned char> bytes = resourceBytes(kShownPartResource);
    const BITMAPINFO* packed = packedBitmap(bytes, shown);
    if (packed == nullptr) return nullptr;
    return std::make_shared<Win32Picture>(*packed, bytes.data() + sizeof(BITMAPINFOHEADER), whole, shown);
}

PicturePtr unpackedPicture(const Win32Picture& packed) {
    const PixelSize size = packed.decodedSize();
    void* bits = nullptr;
    const HBITMAP bitmap = topDownBitmap(size, &bits);
    if (bitmap == nullptr) return nullptr;
    const std::size_t stride = static_cast<std::size_t>(packed.packed()->bmiHeader.biWidth) * 4;
    // Opaque: premultiplied BGRA is the colour as it is, alpha full.
    auto* into = static_cast<unsigned char*>(bits);
    for (int y = 0; y < size.height; ++y) {
        const auto* from = static_cast<const unsigned char*>(packed.rows()) + static_cast<std::size_t>(y) * stride;
        for (int x = 0; x < size.width; ++x, from += 4, into += 4) {
            into[0] = from[0];
            into[1] = from[1];
            into[2] = from[2];
            into[3] = 255;
        }
    }
    return std::make_shared<Win32Picture>(bitmap, packed.size(), size, true);
}

}  // namespace platform
