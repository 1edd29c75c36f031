#pragma once
// Real pictures encoded by libjpeg and libpng, of any size, their pixels a
// pattern that compresses like a photograph's: for what only a decoder finds.

#include <string>

#include "platform/runtime/look.h"

// A JPEG of three colours sampled 4:2:0 (or of 1, grey, or 4, CMYK),
// progressive in libjpeg's usual scans, or baseline in one. Asked for more
// scans than a progressive one has, it repeats its last scan (a refinement,
// which decoders take again) up to that many.
std::string encodedJpeg(platform::PixelSize size, bool progressive, int scans = 0, int components = 3);

// A PNG of RGBA samples of 8 or 16 bits.
std::string encodedPng(platform::PixelSize size, int depth);
