/*
 * Converts between UTF-8 bytes and 16-bit wide strings, one code point at a time, without ever
 * failing. Both directions decode a code point from the input and hand it to an append helper that
 * encodes it. Malformed UTF-8 becomes U+FFFD, while unpaired surrogates are carried across in
 * either direction.
 */
#include "platform/utf16_win32.h"

#include <cstdint>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf16(std::wstring& out, char32_t code) {
    if (code < 0x10000) {
        out += static_cast<wchar_t>(code);
    } else {
        // U+1F600 leaves 0xF600 here, giving the pair D83D DE00.
        code -= 0x10000;
        out += static_cast<wchar_t>(0xD800 + (code >> 10));
        out += static_cast<wchar_t>(0xDC00 + (code & 0x3FF));
    }
}

void appendUtf8(std::string& out, char32_t code) {
    const auto put = [&out](char32_t byte) { out += static_cast<char>(static_cast<unsigned char>(byte)); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
}

}  // namespace

std::wstring toUtf16(std::string_view utf8) {
    std::wstring out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // Length 0 marks bytes that cannot start a sequence: continuation bytes, C0 and C1 (always
        // overlong), and F5 upwards.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
        if (length == 0) {
            appendUtf16(out, kReplacement);
            ++i;
            continue;
        }
        // The second byte's range rules out overlong forms and code points past
        // U+10FFFF; surrogates (lead 0xED) are let through, see the header.
        const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = lead == 0xF4 ? 0x8F : 0xBF;
        char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
        std::size_t valid = 1;
        while (valid < length && i + valid < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + valid]);
            if (next < (valid == 1 ? low : 0x80) || next > (valid == 1 ? high : 0xBF)) break;
            code = (code << 6) | (next & 0x3Fu);
            ++valid;
        }
        // A broken sequence yields one mark for its valid prefix, and the byte that broke it is
        // read afresh: E2 82 41 gives U+FFFD, then "A". As valid is at least 1, the loop always
        // advances.
        appendUtf16(out, valid == length ? code : kReplacement);
        i += valid;
    }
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
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; the extra increment skips
                // the low half.
                appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
                continue;
            }
        }
        // An unpaired surrogate also lands here and is written as three bytes, which toUtf16 turns
        // back into the same unit.
        appendUtf8(out, unit);
    }
    return out;
}

}  // namespace platform
