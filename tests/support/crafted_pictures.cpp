/*
 * Builds picture bytes by joining strings, with no image library. PNG and JPEG fields go through
 * bigEndian, BMP and GIF fields through littleEndian. Declared sizes are written as given,
 * whatever data follows. Literals with a zero byte inside carry an explicit length, because a
 * plain C string would end at that zero.
 */
#include "support/crafted_pictures.h"

std::string bigEndian(std::uint32_t value, int bytes) {
    std::string out;
    // The highest byte comes first: bigEndian(13, 4) shifts by 24, 16, 8 and 0 and gives 00 00 00
    // 0D. A value too large for its field loses its high bytes.
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string littleEndian(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string pngHeader(std::uint32_t width, std::uint32_t height, unsigned depth, unsigned colourType) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + bigEndian(13, 4) + "IHDR" + bigEndian(width, 4) + bigEndian(height, 4) +
           static_cast<char>(depth) + static_cast<char>(colourType) + std::string(3, '\0') + bigEndian(0, 4);
}

std::string jpegSegment(unsigned marker, const std::string& bytes) {
    // The length counts its own two bytes but not the marker, so 14 bytes of content are declared
    // as 16.
    return std::string(1, '\xFF') + static_cast<char>(marker) + bigEndian(static_cast<std::uint32_t>(bytes.size() + 2), 2) + bytes;
}

std::string jpegHeader(std::uint32_t width, std::uint32_t height, unsigned frameMarker) {
    const std::string app0 = jpegSegment(0xE0, std::string("JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00", 14));
    // A JPEG frame stores height before width, the reverse of the PNG header.
    const std::string frame = jpegSegment(frameMarker, "\x08" + bigEndian(height, 2) + bigEndian(width, 2) +
                                                           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10));
    return std::string("\xFF\xD8", 2) + app0 + frame;
}

std::string jpegScan() {
    return jpegSegment(0xDA, std::string("\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 10)) +
           std::string("\x12\xFF\x00\x34\xFF\xFF\xD0\x56\xFF\x00", 10);
}

std::string bmpHeader(std::int32_t width, std::int32_t height) {
    // 54 is the 14-byte file header plus the 40-byte info header. A negative height keeps its
    // two's complement bits through the cast: -1 is stored as FF FF FF FF.
    return "BM" + littleEndian(54, 4) + littleEndian(0, 4) + littleEndian(54, 4) + littleEndian(40, 4) +
           littleEndian(static_cast<std::uint32_t>(width), 4) + littleEndian(static_cast<std::uint32_t>(height), 4) +
           littleEndian(1, 2) + littleEndian(24, 2) + std::string(24, '\0');
}

std::string gifFile(std::uint32_t screenWidth, std::uint32_t screenHeight, std::uint32_t frameWidth,
                    std::uint32_t frameHeight) {
    // Two colours, a graphic control extension, then the frame: left, top,
    // sides, no local colours, and its LZW data for one pixel.
    return "GIF89a" + littleEndian(screenWidth, 2) + littleEndian(screenHeight, 2) + std::string("\x80\x00\x00", 3) +
           std::string("\xFF\xFF\xFF\x00\x00\x00", 6) + std::string("\x21\xF9\x04\x01\x00\x00\x00\x00", 8) + "," +
           littleEndian(0, 2) + littleEndian(0, 2) + littleEndian(frameWidth, 2) + littleEndian(frameHeight, 2) +
           std::string("\x00\x02\x02\x44\x01\x00;", 7);
}
