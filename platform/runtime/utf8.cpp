/*
 * Converts between UTF-8 bytes and code points, and joins both directions to replace broken
 * sequences in a string. The decoder moves the caller's index, which must lie inside the bytes at
 * the call, forward by at least one, so a loop over it ends.
 */
#include "platform/runtime/utf8.h"

namespace platform {

char32_t decodeUtf8(std::string_view bytes, std::size_t& i, Surrogates surrogates) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong forms, so
    // none of them can lead.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
    if (length == 0) {
        ++i;
        return kReplacementMark;
    }
    // The second byte's range rules out overlong forms, code points past
    // U+10FFFF and, unless kept, the surrogates.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED && surrogates == Surrogates::Broken ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    char32_t code = length == 1 ? lead : length == 2 ? lead & 0x1Fu : length == 3 ? lead & 0x0Fu : lead & 0x07u;
    std::size_t valid = 1;
    while (valid < length && i + valid < bytes.size()) {
        const auto next = static_cast<unsigned char>(bytes[i + valid]);
        if (next < (valid == 1 ? low : 0x80) || next > (valid == 1 ? high : 0xBF)) break;
        // For E2 82 AC the code goes from 2 to 0x82 to 0x20AC.
        code = (code << 6) | (next & 0x3Fu);
        ++valid;
    }
    // The byte that broke a sequence is not skipped: E2 82 41 gives one mark, then A.
    i += valid;
    return valid == length ? code : kReplacementMark;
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

std::string validUtf8(std::string_view bytes) {
    std::string text;
    // Only a first guess: a single broken byte grows to the mark's three.
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) appendUtf8(text, decodeUtf8(bytes, i));
    return text;
}

}  // namespace platform
