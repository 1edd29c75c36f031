#include "bench/bare_picture.h"

#include <cstdio>
#include <jpeglib.h>

#include "window/form1_definition.h"

namespace bench {
namespace {

// Rows are cropped on the picture's block columns: up to one block (16
// pixels for 2 x 2 subsampling) more than the shown width.
constexpr int kCropSlack = 16;

}  // namespace

int shownPictureRowPixels() { return kShownWidth + kCropSlack; }

std::size_t shownPictureBytes() {
    return static_cast<std::size_t>(shownPictureRowPixels()) * kShownHeight * sizeof(std::uint32_t);
}

bool decodeShownPicture(std::uint32_t* pixels, int rowPixels) {
    const auto bytes = window::backgroundPicture();
    jpeg_decompress_struct decoder{};
    jpeg_error_mgr errors{};
    decoder.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK || decoder.image_width < kShownWidth ||
        decoder.image_height < kShownHeight) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    decoder.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&decoder);
    JDIMENSION left = 0, width = kShownWidth;
    jpeg_crop_scanline(&decoder, &left, &width);
    if (static_cast<int>(width) > rowPixels) {
        jpeg_destroy_decompress(&decoder);
        return false;
    }
    while (decoder.output_scanline < static_cast<JDIMENSION>(kShownHeight)) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels + static_cast<std::size_t>(decoder.output_scanline) * static_cast<std::size_t>(rowPixels));
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    // The rows below the shown part are never decoded.
    jpeg_abort_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    return true;
}

}  // namespace bench
