#pragma once
// UTF-8, as captions and file names hold it: decoded one code point at a time,
// with each broken sequence standing for one replacement mark.

#include <string>
#include <string_view>

namespace platform {

constexpr char32_t kReplacementMark = 0xFFFD;

// Whether the three-byte forms of the surrogates (U+D800 to U+DFFF) count as
// valid: Windows file names may hold unpaired ones and must survive a round trip.
enum class Surrogates { Broken, Kept };

// The code point that starts at `i`, or kReplacementMark for a broken
// sequence; `i` moves past the bytes it used (at least one).
char32_t decodeUtf8(std::string_view bytes, std::size_t& i, Surrogates surrogates = Surrogates::Broken);

void appendUtf8(std::string& out, char32_t code);

// The bytes with every broken sequence replaced by the replacement mark.
std::string validUtf8(std::string_view bytes);

}  // namespace platform
