#include "platform/desktop/linux/pictures/sdl_jpeg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace platform {
namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return:
// it jumps back to the decoding's start. The progress monitor stops it the same
// way at the first scan beyond those allowed.
struct Decoding {
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    int scansAllowed = 0;
    std::jmp_buf back;
};

Decoding& decodingOf(j_common_ptr decoder) { return *reinterpret_cast<Decoding*>(decoder->err); }

[[noreturn]] void leave(j_common_ptr decoder) { std::longjmp(decodingOf(decoder).back, 1); }

void stayQuiet(j_common_ptr) {}

void stopAtScansBeyondAllowed(j_common_ptr decoder) {
    if (reinterpret_cast<j_decompress_ptr>(decoder)->input_scan_number > decodingOf(decoder).scansAllowed) leave(decoder);
}

// The window's 24 colour bits, as libjpeg writes them for SDL_PIXELFORMAT_XRGB8888.
constexpr J_COLOR_SPACE kWindowColours = SDL_BYTEORDER == SDL_LIL_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;

// Reads `rows` rows into the surface, which is at least as wide as the output.
void readRows(jpeg_decompress_struct& decoder, SDL_Surface* surface, JDIMENSION rows) {
    while (decoder.output_scanline < rows) {
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) +
                       static_cast<std::ptrdiff_t>(decoder.output_scanline) * surface->pitch;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
}

// Decodes the whole picture into *out; called with the error jump set.
void decodeWhole(jpeg_decompress_struct& decoder, const PictureHeader& header, SDL_Surface** out) {
    jpeg_read_header(&decoder, TRUE);
    if (decoder.image_width != static_cast<JDIMENSION>(header.size.width) ||
        decoder.image_height != static_cast<JDIMENSION>(header.size.height))
        return;
    const bool fourColours = decoder.num_components == 4;
    decoder.out_color_space = fourColours ? JCS_CMYK : kWindowColours;
    decoder.quantize_colors = FALSE;
    jpeg_start_decompress(&decoder);
    *out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(decoder.output_width), static_cast<int>(decoder.output_height),
                                          32, fourColours ? SDL_PIXELFORMAT_BGRA32 : SDL_PIXELFORMAT_XRGB8888);
    if (*out != nullptr) readRows(decoder, *out, decoder.output_height);
}

// Decodes the shown part into *part; called with the error jump set.
void decodeTopLeft(jpeg_decompress_struct& decoder, PixelSize shown, SDL_Surface** part) {
    jpeg_read_header(&decoder, TRUE);
    if (decoder.num_components != 3 || jpeg_has_multiple_scans(&decoder)) return;
    // Straight into the window's pixels, so that a window showing the picture
    // as it is needs no copy of it.
    decoder.out_color_space = kWindowColours;
    decoder.quantize_colors = FALSE;
    jpeg_start_decompress(&decoder);
    // One pixel beyond the shown part keeps a smoothly scaled edge as it is.
    JDIMENSION left = 0;
    JDIMENSION width = std::min<JDIMENSION>(static_cast<JDIMENSION>(shown.width) + 1, decoder.output_width);
    const JDIMENSION rows = std::min<JDIMENSION>(static_cast<JDIMENSION>(shown.height) + 1, decoder.output_height);
    if (width < decoder.output_width) jpeg_crop_scanline(&decoder, &left, &width);
    *part = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(decoder.output_width), static_cast<int>(rows), 32,
                                           SDL_PIXELFORMAT_XRGB8888);
    if (*part != nullptr) readRows(decoder, *part, rows);
}

// Runs one decoding of the bytes with libjpeg's errors, and scans beyond
// `scansAllowed`, turned into a null surface; `decode` also reads the header.
// `memoryAllowed` bounds what libjpeg itself allocates, its coefficients among it.
template <typename Decode>
SDL_Surface* decoded(std::span<const unsigned char> bytes, int scansAllowed, long memoryAllowed, PixelSize* whole,
                     Decode decode) {
    jpeg_decompress_struct decoder{};
    Decoding decoding{};
    decoder.err = jpeg_std_error(&decoding.errors);
    decoding.errors.error_exit = leave;
    decoding.errors.output_message = stayQuiet;
    decoding.progress.progress_monitor = stopAtScansBeyondAllowed;
    decoding.scansAllowed = scansAllowed;
    SDL_Surface* surface = nullptr;
    if (setjmp(decoding.back) != 0) {
        jpeg_destroy_decompress(&decoder);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    decoder.progress = &decoding.progress;
    decoder.mem->max_memory_to_use = memoryAllowed;
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    decode(decoder, &surface);
    if (whole != nullptr) *whole = {static_cast<int>(decoder.image_width), static_cast<int>(decoder.image_height)};
    jpeg_destroy_decompress(&decoder);
    return surface;
}

bool startsAJpeg(std::span<const unsigned char> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

PicturePtr decodeJpeg(std::span<const unsigned char> bytes, const PictureHeader& header) {
    if (header.format != PictureFormat::Jpeg || !startsAJpeg(bytes)) return nullptr;
    // What the header counted for the decoder (its coefficients, and more),
    // with room for libjpeg's tables and row buffers.
    const long memoryAllowed = static_cast<long>(header.decoderBytes + (std::int64_t{4} << 20) + 256 * std::int64_t{header.size.width});
    SDL_Surface* surface = decoded(bytes, header.passes, memoryAllowed, nullptr,
                                   [&](jpeg_decompress_struct& decoder, SDL_Surface** out) { decodeWhole(decoder, header, out); });
    if (surface == nullptr) return nullptr;
    return std::make_shared<SdlPicture>(surface);
}

PicturePtr decodeJpegTopLeft(std::span<const unsigned char> bytes, PixelSize shown) {
    if (!startsAJpeg(bytes) || shown.width <= 0 || shown.height <= 0) return nullptr;
    PixelSize whole;
    SDL_Surface* part = decoded(bytes, 1, kMaxDecodingBytes, &whole, [&](jpeg_decompress_struct& decoder, SDL_Surface** out) {
        decodeTopLeft(decoder, shown, out);
    });
    if (part == nullptr) return nullptr;
    return std::make_shared<SdlPictureTopLeft>(part, whole);
}

}  // namespace platform
