#include "platform/desktop/linux/pictures/sdl_picture.h"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>

#include "platform/desktop/linux/pictures/sdl_jpeg.h"

namespace platform {

namespace {

// The size libpng reads from the PNG's header, before any pixel; nothing when
// it finds no valid one.
struct PngReading {
    std::span<const unsigned char> bytes;
    std::size_t at = 0;
};

void readPngBytes(png_structp png, png_bytep out, png_size_t count) {
    auto& reading = *static_cast<PngReading*>(png_get_io_ptr(png));
    if (count > reading.bytes.size() - reading.at) png_error(png, "cut short");
    std::copy_n(reading.bytes.data() + reading.at, count, out);
    reading.at += count;
}

void stayQuiet(png_structp, png_const_charp) {}

std::optional<PixelSize> pngDecoderSize(std::span<const unsigned char> bytes) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, stayQuiet, stayQuiet);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngReading reading{bytes};
    std::optional<PixelSize> size;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
        png_set_read_fn(png, &reading, readPngBytes);
        png_read_info(png, info);
        size = PixelSize{static_cast<int>(png_get_image_width(png, info)), static_cast<int>(png_get_image_height(png, info))};
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    return size;
}

// Each format by its own decoder, never by SDL_image's guess, which would also
// take vector and scripted formats.
SDL_Surface* decode(PictureFormat format, SDL_RWops* stream) {
    switch (format) {
        case PictureFormat::Bmp: return IMG_LoadBMP_RW(stream);
        case PictureFormat::Gif: return IMG_LoadGIF_RW(stream);
        case PictureFormat::Ico: return IMG_LoadICO_RW(stream);
        case PictureFormat::Jpeg: return nullptr;  // by libjpeg, above
        case PictureFormat::Png: return IMG_LoadPNG_RW(stream);
    }
    return nullptr;
}

}  // namespace

PicturePtr decodeSdlPicture(std::span<const unsigned char> bytes, const PictureHeader& header) {
    if (bytes.size() > INT_MAX) return nullptr;
    if (header.format == PictureFormat::Jpeg) return decodeJpeg(bytes, header);
    if (header.format == PictureFormat::Png && pngDecoderSize(bytes) != header.size) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (stream == nullptr) return nullptr;
    SDL_Surface* surface = decode(header.format, stream);
    SDL_RWclose(stream);
    if (surface == nullptr) return nullptr;
    // A decoder that read another size than the header's is not trusted with it
    // (of an icon's images it takes one).
    const bool asDeclared = header.format == PictureFormat::Ico
                                ? surface->w <= header.size.width && surface->h <= header.size.height
                                : surface->w == header.size.width && surface->h == header.size.height;
    if (!asDeclared) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_shared<SdlPicture>(surface);
}

}  // namespace platform
