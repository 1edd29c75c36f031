// Writes the costliest pictures a player's ProgManBack may be and still be
// accepted, one file each into the directory given: a progressive JPEG making
// the most passes the bounds let a picture of its size make, a baseline 4K
// JPEG, and a PNG whose decoding holds the most bytes the bounds let it.

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/runtime/picture_header.h"
#include "support/encoded_pictures.h"

namespace {

bool write(const std::string& path, const std::string& bytes) {
    const std::span<const unsigned char> view(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    const auto header = platform::readPictureHeader(view);
    if (!header || !platform::withinDecodingBounds(*header) || bytes.size() > platform::kMaxPictureFileBytes) {
        std::fprintf(stderr, "%s would not be accepted\n", path.c_str());
        return false;
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: worst_pictures DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    const platform::PixelSize progressive{2560, 1440};
    const int passes = static_cast<int>(platform::kMaxPicturePassPixels / (std::int64_t{progressive.width} * progressive.height));
    const bool written = write(directory + "/progressive", encodedJpeg(progressive, true, passes)) &&
                         write(directory + "/jpeg", encodedJpeg({3840, 2160}, false)) &&
                         write(directory + "/png", encodedPng({4096, 2048}, 8));
    return written ? 0 : 1;
}
