/*
 * Draws a computed pattern row by row and has libjpeg or libpng compress it into memory. The
 * pattern depends only on position and channel, so equal arguments give equal pixels. A JPEG can
 * then be edited as bytes: when more scans are asked for than libjpeg wrote, copies of the last
 * one are spliced in before the end marker.
 */
#include "support/encoded_pictures.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// Smooth gradients with some noise, so that every block has coefficients to code.
unsigned sample(int x, int y, int channel) {
    // The noise is 0 to 22 and the gradient below 0 to 231, so the sum is at most 253 and fits a
    // byte. For x 8, y 4, channel 1 the noise is 482299 % 23 = 12 and the gradient 24 / 4 = 6,
    // giving 18.
    const unsigned noise = static_cast<unsigned>((x * 7919 + y * 104729 + channel * 31) % 23);
    return static_cast<unsigned>((x * (channel + 1) + y * (3 - channel)) / 4) % 232 + noise;
}

// The scans written: start of scan markers, which the entropy-coded data
// cannot hold (a 0xFF there is followed by 0x00 or a restart marker).
int countScans(const std::string& bytes) {
    int scans = 0;
    for (std::size_t at = bytes.find("\xFF\xDA"); at != std::string::npos; at = bytes.find("\xFF\xDA", at + 2)) ++scans;
    return scans;
}

// Where the last scan begins: its start of scan marker.
std::size_t lastScan(const std::string& bytes) { return bytes.rfind("\xFF\xDA"); }

}  // namespace

std::string encodedJpeg(platform::PixelSize size, bool progressive, int scans, int components) {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&encoder, &out, &outSize);
    encoder.image_width = static_cast<JDIMENSION>(size.width);
    encoder.image_height = static_cast<JDIMENSION>(size.height);
    encoder.input_components = components;
    encoder.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults follow from in_color_space, so that must be set first. They also reset the
    // quality tables and the scan script, so quality and progression come after.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, 90, TRUE);
    if (progressive) jpeg_simple_progression(&encoder);
    jpeg_start_compress(&encoder, TRUE);
    const auto samples = static_cast<std::size_t>(components);
    std::vector<unsigned char> row(static_cast<std::size_t>(size.width) * samples);
    while (encoder.next_scanline < encoder.image_height) {
        const int y = static_cast<int>(encoder.next_scanline);
        // CMYK's fourth channel repeats the pattern of the first, since c % 3 is 0 for c = 3.
        for (int x = 0; x < size.width; ++x)
            for (std::size_t c = 0; c < samples; ++c)
                row[static_cast<std::size_t>(x) * samples + c] = static_cast<unsigned char>(sample(x, y, static_cast<int>(c % 3)));
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&encoder, rows, 1);
    }
    jpeg_finish_compress(&encoder);
    // libjpeg may replace the buffer as it grows, and out and outSize are final only after
    // jpeg_finish_compress. The buffer belongs to the caller: destroying the encoder does not
    // release it, hence the free below.
    std::string bytes(reinterpret_cast<const char*>(out), outSize);
    jpeg_destroy_compress(&encoder);
    std::free(out);
    const int written = countScans(bytes);
    if (scans > written) {
        const std::size_t last = lastScan(bytes);
        // The copy starts at the scan marker, after any Huffman tables written ahead of it, so the
        // repeats use the tables still in force. With 10 scans written and 12 asked for, two
        // copies go in.
        const std::string repeated = bytes.substr(last, bytes.size() - 2 - last);  // up to the end marker
        std::string more;
        for (int k = written; k < scans; ++k) more += repeated;
        bytes.insert(bytes.size() - 2, more);
    }
    return bytes;
}

std::string encodedPng(platform::PixelSize size, int depth) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::string bytes;
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t length) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), length);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), depth,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_write_info(png, info);
    const std::size_t bytesPerSample = depth == 16 ? 2 : 1;
    std::vector<unsigned char> row(static_cast<std::size_t>(size.width) * 4 * bytesPerSample);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            for (int c = 0; c < 4; ++c) {
                const unsigned value = c == 3 ? 255 : sample(x, y, c);
                const std::size_t at = (static_cast<std::size_t>(x) * 4 + static_cast<std::size_t>(c)) * bytesPerSample;
                // In 16-bit rows both bytes of a sample are equal, so byte order does not matter
                // and 18 becomes 0x1212, the same fraction of full scale as in 8 bits.
                row[at] = static_cast<unsigned char>(value);
                if (bytesPerSample == 2) row[at + 1] = static_cast<unsigned char>(value);
            }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}
