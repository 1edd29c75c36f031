// SDL_ttf's static archive lays text out with HarfBuzz, which the portable
// program loads when it first measures text instead of asking the system for
// it at start. Where it is missing, text is laid out here, plainly: each
// character its face's glyph for it, one after another by its advance, with
// the face's kerning pairs (its legacy kerning table) and no other shaping.
// Latin, Greek and Cyrillic names look as they do with HarfBuzz but for its
// finer kerning; a right-to-left run is still drawn right to left, but letters
// of scripts that join or reorder them stand apart. Without HarfBuzz's
// character properties, text is split into runs by direction and face alone.
//
// The choice is made once, for every function together: a font made by one
// lay-out is only ever handed back to the same one.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/portable/loaded_library.h"
#include "platform/runtime/utf8.h"

namespace {

using platform::LoadedLibrary;

LoadedLibrary harfbuzz{"libharfbuzz.so.0",
                       "text is laid out without shaping: letters of scripts that join them stand apart"};

// HarfBuzz's own functions, all of them or none.
struct HarfBuzz {
    decltype(hb_version)* version = nullptr;
    decltype(hb_ft_font_create)* fontCreate = nullptr;
    decltype(hb_ft_font_set_load_flags)* fontSetLoadFlags = nullptr;
    decltype(hb_ft_font_changed)* fontChanged = nullptr;
    decltype(hb_font_destroy)* fontDestroy = nullptr;
    decltype(hb_buffer_create)* bufferCreate = nullptr;
    decltype(hb_buffer_destroy)* bufferDestroy = nullptr;
    decltype(hb_buffer_set_direction)* bufferSetDirection = nullptr;
    decltype(hb_buffer_set_script)* bufferSetScript = nullptr;
    decltype(hb_buffer_add_utf8)* bufferAddUtf8 = nullptr;
    decltype(hb_shape)* shape = nullptr;
    decltype(hb_buffer_get_glyph_infos)* glyphInfos = nullptr;
    decltype(hb_buffer_get_glyph_positions)* glyphPositions = nullptr;
    decltype(hb_unicode_funcs_get_default)* unicodeFunctions = nullptr;
    decltype(hb_unicode_script)* unicodeScript = nullptr;
    decltype(hb_unicode_general_category)* unicodeCategory = nullptr;
};

const HarfBuzz* loadedHarfBuzz() {
    static const HarfBuzz* const found = []() -> const HarfBuzz* {
        static HarfBuzz functions;
        functions.version = harfbuzz.find<decltype(hb_version)>("hb_version");
        functions.fontCreate = harfbuzz.find<decltype(hb_ft_font_create)>("hb_ft_font_create");
        functions.fontSetLoadFlags = harfbuzz.find<decltype(hb_ft_font_set_load_flags)>("hb_ft_font_set_load_flags");
        functions.fontChanged = harfbuzz.find<decltype(hb_ft_font_changed)>("hb_ft_font_changed");
        functions.fontDestroy = harfbuzz.find<decltype(hb_font_destroy)>("hb_font_destroy");
        functions.bufferCreate = harfbuzz.find<decltype(hb_buffer_create)>("hb_buffer_create");
        functions.bufferDestroy = harfbuzz.find<decltype(hb_buffer_destroy)>("hb_buffer_destroy");
        functions.bufferSetDirection = harfbuzz.find<decltype(hb_buffer_set_direction)>("hb_buffer_set_direction");
        functions.bufferSetScript = harfbuzz.find<decltype(hb_buffer_set_script)>("hb_buffer_set_script");
        functions.bufferAddUtf8 = harfbuzz.find<decltype(hb_buffer_add_utf8)>("hb_buffer_add_utf8");
        functions.shape = harfbuzz.find<decltype(hb_shape)>("hb_shape");
        functions.glyphInfos = harfbuzz.find<decltype(hb_buffer_get_glyph_infos)>("hb_buffer_get_glyph_infos");
        functions.glyphPositions = harfbuzz.find<decltype(hb_buffer_get_glyph_positions)>("hb_buffer_get_glyph_positions");
        functions.unicodeFunctions =
            harfbuzz.find<decltype(hb_unicode_funcs_get_default)>("hb_unicode_funcs_get_default");
        functions.unicodeScript = harfbuzz.find<decltype(hb_unicode_script)>("hb_unicode_script");
        functions.unicodeCategory = harfbuzz.find<decltype(hb_unicode_general_category)>("hb_unicode_general_category");
        const bool whole = functions.unicodeFunctions && functions.unicodeScript && functions.unicodeCategory &&
                           functions.version && functions.fontCreate && functions.fontSetLoadFlags &&
                           functions.fontChanged && functions.fontDestroy && functions.bufferCreate &&
                           functions.bufferDestroy && functions.bufferSetDirection && functions.bufferSetScript &&
                           functions.bufferAddUtf8 && functions.shape && functions.glyphInfos && functions.glyphPositions;
        return whole ? &functions : nullptr;
    }();
    return found;
}

// The plain lay-out's font and buffer.
struct PlainFont {
    FT_Face face;
    int loadFlags = FT_LOAD_DEFAULT;
};

struct PlainBuffer {
    bool rightToLeft = false;
    std::vector<char32_t> characters;
    std::vector<unsigned> clusters;  // where each character starts in the text given
    std::vector<hb_glyph_info_t> infos;
    std::vector<hb_glyph_position_t> positions;
};

PlainFont* plain(hb_font_t* font) { return reinterpret_cast<PlainFont*>(font); }
PlainBuffer* plain(hb_buffer_t* buffer) { return reinterpret_cast<PlainBuffer*>(buffer); }

bool kerningAsked(const hb_feature_t* features, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (features[i].tag == HB_TAG('k', 'e', 'r', 'n')) return features[i].value != 0;
    }
    return true;
}

void layOutPlainly(const PlainFont& font, PlainBuffer& buffer, bool kerning) {
    const std::size_t count = buffer.characters.size();
    buffer.infos.assign(count, hb_glyph_info_t{});
    buffer.positions.assign(count, hb_glyph_position_t{});
    kerning = kerning && FT_HAS_KERNING(font.face);
    for (std::size_t i = 0; i < count; ++i) {
        const FT_UInt glyph = FT_Get_Char_Index(font.face, buffer.characters[i]);
        buffer.infos[i].codepoint = glyph;
        buffer.infos[i].cluster = buffer.clusters[i];
        // In 16.16 pixels; the lay-out's positions are in 26.6, as HarfBuzz's are.
        FT_Fixed advance = 0;
        if (FT_Get_Advance(font.face, glyph, font.loadFlags, &advance) == 0)
            buffer.positions[i].x_advance = static_cast<hb_position_t>((advance + (1 << 9)) >> 10);
        FT_Vector pair{};
        if (kerning && i > 0 &&
            FT_Get_Kerning(font.face, buffer.infos[i - 1].codepoint, glyph, FT_KERNING_DEFAULT, &pair) == 0)
            buffer.positions[i - 1].x_advance += static_cast<hb_position_t>(pair.x);
    }
    // Glyphs come in the order they are drawn from the left, as HarfBuzz's do.
    if (buffer.rightToLeft) {
        std::reverse(buffer.infos.begin(), buffer.infos.end());
        std::reverse(buffer.positions.begin(), buffer.positions.end());
    }
}

// The combining marks of the blocks that hold only them.
bool combiningMark(hb_codepoint_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

}  // namespace

extern "C" {

void hb_version(unsigned int* major, unsigned int* minor, unsigned int* micro) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->version(major, minor, micro);
    *major = *minor = *micro = 0;
}

hb_font_t* hb_ft_font_create(FT_Face face, hb_destroy_func_t destroy) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->fontCreate(face, destroy);
    return reinterpret_cast<hb_font_t*>(new PlainFont{face});
}

void hb_ft_font_set_load_flags(hb_font_t* font, int flags) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->fontSetLoadFlags(font, flags);
    plain(font)->loadFlags = flags;
}

// The plain lay-out reads the face's size as it is at each lay-out.
void hb_ft_font_changed(hb_font_t* font) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) loaded->fontChanged(font);
}

void hb_font_destroy(hb_font_t* font) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->fontDestroy(font);
    delete plain(font);
}

hb_buffer_t* hb_buffer_create() {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->bufferCreate();
    return reinterpret_cast<hb_buffer_t*>(new PlainBuffer);
}

void hb_buffer_destroy(hb_buffer_t* buffer) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->bufferDestroy(buffer);
    delete plain(buffer);
}

// Plain lay-out keeps the direction, whatever the script.
void hb_buffer_set_direction(hb_buffer_t* buffer, hb_direction_t direction) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->bufferSetDirection(buffer, direction);
    plain(buffer)->rightToLeft = direction == HB_DIRECTION_RTL;
}

void hb_buffer_set_script(hb_buffer_t* buffer, hb_script_t script) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) loaded->bufferSetScript(buffer, script);
}

void hb_buffer_add_utf8(hb_buffer_t* buffer, const char* text, int textLength, unsigned int itemOffset,
                        int itemLength) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->bufferAddUtf8(buffer, text, textLength, itemOffset, itemLength);
    const std::size_t length = textLength < 0 ? std::strlen(text) : static_cast<std::size_t>(textLength);
    if (itemOffset > length) return;
    const std::string_view all(text, length);
    const std::size_t end =
        itemLength < 0 ? length : std::min(length, static_cast<std::size_t>(itemOffset) + static_cast<std::size_t>(itemLength));
    PlainBuffer& added = *plain(buffer);
    for (std::size_t i = itemOffset; i < end;) {
        added.clusters.push_back(static_cast<unsigned>(i));
        added.characters.push_back(platform::decodeUtf8(all.substr(0, end), i));
    }
}

void hb_shape(hb_font_t* font, hb_buffer_t* buffer, const hb_feature_t* features, unsigned int count) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->shape(font, buffer, features, count);
    layOutPlainly(*plain(font), *plain(buffer), kerningAsked(features, count));
}

hb_glyph_info_t* hb_buffer_get_glyph_infos(hb_buffer_t* buffer, unsigned int* length) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->glyphInfos(buffer, length);
    PlainBuffer& laidOut = *plain(buffer);
    if (length != nullptr) *length = static_cast<unsigned>(laidOut.infos.size());
    return laidOut.infos.data();
}

hb_glyph_position_t* hb_buffer_get_glyph_positions(hb_buffer_t* buffer, unsigned int* length) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->glyphPositions(buffer, length);
    PlainBuffer& laidOut = *plain(buffer);
    if (length != nullptr) *length = static_cast<unsigned>(laidOut.positions.size());
    return laidOut.positions.data();
}

hb_unicode_funcs_t* hb_unicode_funcs_get_default() {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->unicodeFunctions();
    return nullptr;
}

hb_script_t hb_unicode_script(hb_unicode_funcs_t* functions, hb_codepoint_t character) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->unicodeScript(functions, character);
    return HB_SCRIPT_COMMON;
}

hb_unicode_general_category_t hb_unicode_general_category(hb_unicode_funcs_t* functions, hb_codepoint_t character) {
    if (const HarfBuzz* loaded = loadedHarfBuzz()) return loaded->unicodeCategory(functions, character);
    return combiningMark(character) ? HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
                                    : HB_UNICODE_GENERAL_CATEGORY_OTHER_LETTER;
}

}  // extern "C"
