#include "platform/sdl/jpeg_top_left.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the decoding's start.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};

[[noreturn]] void leave(j_common_ptr decoder) { std::longjmp(reinterpret_cast<ErrorExit*>(decoder->err)->back, 1); }

void stayQuiet(j_common_ptr) {}

// Decodes into part->surface; called with the error jump set.
void decodeRows(jpeg_decompress_struct& decoder, PixelSize shown, SDL_Surface** part) {
    jpeg_read_header(&decoder, TRUE);
    if (decoder.num_components != 3 || jpeg_has_multiple_scans(&decoder)) return;
    // Straight into the pixels of an X window of 24 colour bits (XRGB8888),
    // so that a window showing the picture as it is needs no copy of it.
    decoder.out_color_space = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    decoder.quantize_colors = FALSE;
    jpeg_start_decompress(&decoder);
    // One pixel beyond the shown part keeps a smoothly scaled edge as it is.
    JDIMENSION left = 0;
    JDIMENSION width = std::min<JDIMENSION>(static_cast<JDIMENSION>(shown.width) + 1, decoder.output_width);
    const JDIMENSION rows = std::min<JDIMENSION>(static_cast<JDIMENSION>(shown.height) + 1, decoder.output_height);
    if (width < decoder.output_width) jpeg_crop_scanline(&decoder, &left, &width);
    *part = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(decoder.output_width), static_cast<int>(rows), 32,
                                           SDL_PIXELFORMAT_XRGB8888);
    if (*part == nullptr) return;
    while (decoder.output_scanline < rows) {
        JSAMPROW row = static_cast<JSAMPROW>((*part)->pixels) +
                       static_cast<std::ptrdiff_t>(decoder.output_scanline) * (*part)->pitch;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
}

}  // namespace

PicturePtr decodeJpegTopLeft(std::span<const unsigned char> bytes, PixelSize shown) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return nullptr;
    if (shown.width <= 0 || shown.height <= 0) return nullptr;
    jpeg_decompress_struct decoder{};
    ErrorExit error{};
    decoder.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = leave;
    error.manager.output_message = stayQuiet;
    SDL_Surface* part = nullptr;
    if (setjmp(error.back) != 0) {
        jpeg_destroy_decompress(&decoder);
        SDL_FreeSurface(part);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    decodeRows(decoder, shown, &part);
    const PixelSize whole{static_cast<int>(decoder.image_width), static_cast<int>(decoder.image_height)};
    jpeg_destroy_decompress(&decoder);
    if (part == nullptr) return nullptr;
    return std::make_shared<SdlPictureTopLeft>(part, whole);
}

}  // namespace platform
