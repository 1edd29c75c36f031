#pragma once
// Small picture files made byte by byte: headers that declare any size, with
// as little after them as a test needs.

#include <cstdint>
#include <string>

// Multi-byte values as the formats store them.
std::string bigEndian(std::uint32_t value, int bytes);
std::string littleEndian(std::uint32_t value, int bytes);

// A PNG signature and IHDR chunk (no pixel data); 8-bit RGBA unless told.
std::string pngHeader(std::uint32_t width, std::uint32_t height, unsigned depth = 8, unsigned colourType = 6);
// A JPEG's start, an APP0 segment, and a start of frame of three components
// sampled 4:2:0 (baseline, unless another frame marker is given); cut off there.
std::string jpegHeader(std::uint32_t width, std::uint32_t height, unsigned frameMarker = 0xC0);
// A JPEG segment: its marker, its length and the bytes given.
std::string jpegSegment(unsigned marker, const std::string& bytes);
// A scan of the three components, its data holding a stuffed zero and a
// restart marker, as a scan's data can.
std::string jpegScan();
// A BMP's file header and a 40-byte info header (no pixels).
std::string bmpHeader(std::int32_t width, std::int32_t height);
// A whole GIF of one frame of 1 x 1 pixel on a logical screen of the given size;
// the frame's declared size can be given apart.
std::string gifFile(std::uint32_t screenWidth, std::uint32_t screenHeight, std::uint32_t frameWidth = 1,
                    std::uint32_t frameHeight = 1);
