/*
 * Converts between UTF-8 and UTF-16 one code point at a time, splitting and joining surrogate
 * pairs on the way, while a surrogate without its partner passes through as a code of its own.
 */
#include "platform/system/windows/utf16.h"

#include <cstdint>

#include "platform/runtime/utf8.h"

namespace platform {

namespace {

void appendUtf16(std::wstring& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
}

}  // namespace

std::wstring toUtf16(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) appendUtf16(out, decodeUtf8(utf8, i, Surrogates::Kept));
    return out;
}

std::string fromUtf16(std::wstring_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i]));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < utf16.size()) {
            const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(utf16[i + 1]));
            if (next >= 0xDC00 && next < 0xE000) {
                // Ten bits come from each half: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
                // 0x1F600. The extra step past the low half keeps it from being written a second
                // time by itself.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        appendUtf8(out, unit);
    }
    return out;
}

}  // namespace platform
