/*
 * Turns a binary PPM kept among the program file's resources into a 32-bit bitmap. resourceBytes
 * finds the bytes, readPixmap checks the header and returns a view into them, and
 * builtInPictureShownPart copies the top-left pixels out. A missing resource, a malformed header
 * or too few pixels comes back as empty and ends in a null picture.
 */
#include "platform/win32/built_in_picture.h"

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "platform/win32/wic_pictures.h"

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

// A binary PPM as the JPEG tools write it: "P6", width, height and 255, each
// after white space, one white space byte, then three bytes a pixel, red first.
struct Pixmap {
    PixelSize size;
    std::span<const unsigned char> rgb;
};

std::optional<Pixmap> readPixmap(std::span<const unsigned char> bytes) {
    std::size_t at = 0;
    const auto number = [&]() -> std::optional<int> {
        while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t')) ++at;
        int value = 0, digits = 0;
        // At most six digits are taken, so the value stays below a million and cannot overflow an
        // int.
        for (; at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9' && digits < 6; ++at, ++digits)
            value = value * 10 + (bytes[at] - '0');
        if (digits == 0) return std::nullopt;
        return value;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') return std::nullopt;
    at = 2;
    // The order matters: each call moves `at` on, and the declarators are initialised from left to
    // right. "P6 640 480 255" gives 640, 480 and 255.
    const std::optional<int> width = number(), height = number(), maximum = number();
    if (!width || !height || maximum != 255 || *width == 0 || *height == 0 || at >= bytes.size()) return std::nullopt;
    // Exactly one byte is skipped, not a run of white space: the first pixel's red may itself have
    // the value of a space or a line feed.
    ++at;
    const std::size_t pixels = static_cast<std::size_t>(*width) * static_cast<std::size_t>(*height);
    if (bytes.size() - at < pixels * 3) return std::nullopt;
    return Pixmap{{*width, *height}, bytes.subspan(at, pixels * 3)};
}

}  // namespace

PicturePtr builtInPictureShownPart(PixelSize whole, PixelSize shown) {
    const std::optional<Pixmap> part = readPixmap(resourceBytes(kShownPartResource));
    if (!part || part->size.width < shown.width || part->size.height < shown.height) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shown.width;
    info.bmiHeader.biHeight = -shown.height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return nullptr;
    // Opaque: premultiplied BGRA is the colour as it is, alpha full.
    auto* into = static_cast<unsigned char*>(bits);
    for (int y = 0; y < shown.height; ++y) {
        // Rows are found by the stored part's width, not the shown one: in a part 800 pixels wide,
        // row 2 starts at byte 2 * 800 * 3 = 4800. The target needs no such step, since rows of
        // 32-bit pixels have no padding.
        const unsigned char* from = part->rgb.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(part->size.width) * 3;
        for (int x = 0; x < shown.width; ++x, from += 3, into += 4) {
            into[0] = from[2];
            into[1] = from[1];
            into[2] = from[0];
            into[3] = 255;
        }
    }
    return std::make_shared<Win32Picture>(bitmap, whole, shown, true);
}

}  // namespace platform
