// Names in the scripts players write them in, laid out by the desktop
// backend's text on this system's fonts and checked against HarfBuzz's own
// shaping tool in the same faces: one face per run, runs in their visual
// order, each run shaped for its script and direction, drawn where it is
// measured.

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/desktop/linux/text/sdl_text.h"
#include "platform/runtime/utf8.h"

using namespace platform;

namespace {

struct TextFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Name {
    const char* script;
    const char* text;
    // The runs it is drawn in, from the left: each one's script tag and
    // direction ("Arab<" right to left, "Latn>" left to right).
    std::vector<std::string> runs;
    // Whether all its runs are to be in one face.
    bool oneFace = true;
};

const std::vector<Name> kNames = {
    {"Arabic", "لعبة", {"Arab<"}},
    {"Hebrew", "משחק", {"Hebr<"}},
    {"Japanese", "日本語ゲーム", {"Hani>", "Kana>"}},
    {"Chinese", "游戏设置", {"Hani>"}},
    {"Korean", "한국어", {"Hang>"}},
    {"Devanagari", "हिन्दी खेल", {"Deva>"}},
    {"Thai", "เกมไทย", {"Thai>"}},
    {"Greek", "Ελληνικά", {">"}},
    {"Cyrillic", "Игра", {">"}},
    {"decomposed e acute", "Cafe\xCC\x81", {">"}},
    {"emoji", "Emoji \xF0\x9F\x8E\xAE", {"Latn>", "Latn>"}, false},
    {"mixed", "Level 2 – المستوى", {"Latn>", "Arab<"}, false},
    {"digits in Arabic", "المرحلة 12", {"Arab>", "Arab<"}, false},
};

void PrintTo(const Name& name, std::ostream* out) { *out << name.script; }

// One glyph as HarfBuzz's shaping tool gives it, in 64ths of a pixel.
struct Glyph {
    unsigned id = 0;
    unsigned cluster = 0;
    int xOffset = 0;
    int advance = 0;
};

// The glyphs of a run as `hb-shape` shapes it in a face at a pixel size, with
// FreeType's hinted advances as SDL_ttf asks for them; none when the tool is
// missing.
std::optional<std::vector<Glyph>> shapedByTool(const SdlText::LaidOutRun& run, int pixels) {
    std::string command = "hb-shape --no-glyph-names --font-funcs=ft --ft-load-flags=0 --font-ppem=" +
                          std::to_string(pixels) + " --font-size=" + std::to_string(pixels * 64) +
                          " --face-index=" + std::to_string(run.index) +
                          " --direction=" + (run.rightToLeft ? "rtl" : "ltr");
    if (!run.script.empty()) command += " --script=" + run.script;
    command += " '" + run.file + "' '" + run.text + "' 2>/dev/null";
    std::unique_ptr<FILE, int (*)(FILE*)> tool(popen(command.c_str(), "r"), pclose);
    if (!tool) return std::nullopt;
    std::string out;
    char chunk[4096];
    while (const std::size_t got = fread(chunk, 1, sizeof chunk, tool.get())) out.append(chunk, got);
    if (out.empty() || out[0] != '[') return std::nullopt;
    // [id=cluster@x,y+advance|...]
    std::vector<Glyph> glyphs;
    for (std::size_t i = 1; i < out.size() && out[i] != ']';) {
        Glyph glyph;
        char* end = nullptr;
        glyph.id = static_cast<unsigned>(std::strtoul(out.c_str() + i, &end, 10));
        glyph.cluster = static_cast<unsigned>(std::strtoul(end + 1, &end, 10));
        if (*end == '@') {
            glyph.xOffset = static_cast<int>(std::strtol(end + 1, &end, 10));
            std::strtol(end + 1, &end, 10);
        }
        if (*end == '+') glyph.advance = static_cast<int>(std::strtol(end + 1, &end, 10));
        glyphs.push_back(glyph);
        i = static_cast<std::size_t>(end - out.c_str());
        if (out[i] == '|') ++i;
    }
    return glyphs;
}

// Ink by column, as a sum of coverage over every row.
using Columns = std::vector<double>;

double& column(Columns& columns, int x) { return columns[static_cast<std::size_t>(x)]; }
double column(const Columns& columns, int x) {
    return x >= 0 && x < static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(x)] : 0.0;
}

// The tool's glyphs drawn one after another by FreeType from `x`.
void addReferenceInk(Columns& columns, const SdlText::LaidOutRun& run, const std::vector<Glyph>& glyphs, int pixels,
                     int x) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, run.file.c_str(), run.index, &face), 0);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels));
    int pen = x * 64;
    for (const Glyph& glyph : glyphs) {
        if (FT_Load_Glyph(face, glyph.id, FT_LOAD_DEFAULT | FT_LOAD_RENDER) == 0) {
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int left = (pen + glyph.xOffset + 32) / 64 + face->glyph->bitmap_left;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                for (unsigned across = 0; across < bitmap.width; ++across) {
                    const int at = left + static_cast<int>(across);
                    if (at >= 0 && at < static_cast<int>(columns.size()))
                        column(columns, at) += bitmap.buffer[row * static_cast<unsigned>(bitmap.pitch) + across] / 255.0;
                }
            }
        }
        pen += glyph.advance;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

Columns drawnInk(const SDL_Surface* surface) {
    Columns columns(static_cast<std::size_t>(surface->w), 0.0);
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = row[x];
            column(columns, x) += std::max({(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF}) / 255.0;
        }
    }
    return columns;
}

// How far apart two inks are: the share of the ink that lies elsewhere, at
// the best shift of a pixel or two (rasterisers place glyphs differently).
double inkDistance(const Columns& drawn, const Columns& reference) {
    double total = 0;
    for (const double ink : reference) total += ink;
    if (total == 0) return 1;
    double best = 2;
    for (int shift = -2; shift <= 2; ++shift) {
        double apart = 0;
        for (int x = 0; x < static_cast<int>(drawn.size()); ++x) {
            const int from = x - shift;
            apart += std::abs(column(drawn, x) - column(reference, from));
        }
        best = std::min(best, apart / (2 * total));
    }
    return best;
}

std::pair<int, int> inkExtent(const Columns& columns) {
    int first = -1, last = -1;
    for (int x = 0; x < static_cast<int>(columns.size()); ++x) {
        if (column(columns, x) < 0.5) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

// Whether some installed face has a character.
bool installedFaceHas(char32_t character) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, character);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcObjectSet* file = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* found = FcFontList(nullptr, pattern, file);
    const bool has = found != nullptr && found->nfont > 0;
    if (found != nullptr) FcFontSetDestroy(found);
    FcObjectSetDestroy(file);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return has;
}

bool faceHas(const std::string& file, int index, char32_t character) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool has = false;
    if (FT_New_Face(library, file.c_str(), index, &face) == 0) {
        has = FT_Get_Char_Index(face, character) != 0;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return has;
}

bool drawnByNoGlyph(char32_t c) { return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }

class TextInEveryScript : public ::testing::TestWithParam<Name> {
protected:
    TextInEveryScript()
        : text([](const std::string& what, const std::string& why) { throw TextFailure(what + ": " + why); }) {
        text.loadConfiguration();
    }
    ~TextInEveryScript() override { SDL_FreeSurface(surface); }

    static std::string described(const std::vector<SdlText::LaidOutRun>& runs) {
        std::string said;
        for (const SdlText::LaidOutRun& run : runs)
            said += "[" + run.text + "] " + run.script + (run.rightToLeft ? "<" : ">") + " " + run.file + " at " +
                    std::to_string(run.x) + " width " + std::to_string(run.width) + "\n";
        return said;
    }

    SdlText text;
    SDL_Surface* surface = nullptr;
};

}  // namespace

// Every character is drawn by a face that has it where one is installed; a
// stretch of one script is one run in one face; the runs come in their
// visual order, right-to-left ones marked so.
TEST_P(TextInEveryScript, EachRunIsOneFaceThatHasItAllInVisualOrder) {
    const Name& name = GetParam();
    Font font;
    font.sizePoints = 13.5f;
    const std::vector<SdlText::LaidOutRun> runs = text.layOut(font, name.text);
    SCOPED_TRACE(described(runs));

    ASSERT_EQ(runs.size(), name.runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string expected = name.runs[i];
        EXPECT_EQ(runs[i].rightToLeft, expected.back() == '<') << "run " << i;
        if (expected.size() > 1) {
            EXPECT_EQ(runs[i].script, expected.substr(0, 4)) << "run " << i;
        }
        for (std::size_t at = 0; at < runs[i].text.size();) {
            const char32_t c = decodeUtf8(runs[i].text, at);
            if (drawnByNoGlyph(c) || !installedFaceHas(c)) continue;
            EXPECT_TRUE(faceHas(runs[i].file, runs[i].index, c)) << "U+" << std::hex << static_cast<unsigned>(c)
                                                                << " in " << runs[i].file;
        }
        if (name.oneFace) {
            EXPECT_EQ(runs[i].file, runs[0].file) << "run " << i;
        }
    }
}

// Each run is drawn as HarfBuzz shapes it in its face for its script and
// direction, where it is measured: its width is the shaped glyphs' advances,
// the line's the sum of its runs', and the ink is where the shaped glyphs put
// it.
TEST_P(TextInEveryScript, DrawnAsShapedForItsScriptAndDirectionWhereMeasured) {
    const Name& name = GetParam();
    Font font;
    font.sizePoints = 13.5f;
    const int pixels = pixelsForPoints(font.sizePoints);
    const std::vector<SdlText::LaidOutRun> runs = text.layOut(font, name.text);
    SCOPED_TRACE(described(runs));

    const PixelSize measured = text.measure(font, name.text);
    int sum = 0;
    const int margin = 8;
    Columns reference(static_cast<std::size_t>(measured.width + 2 * margin), 0.0);
    bool comparable = true;
    for (const SdlText::LaidOutRun& run : runs) {
        const std::optional<std::vector<Glyph>> glyphs = shapedByTool(run, pixels);
        if (!glyphs) GTEST_SKIP() << "hb-shape (Debian libharfbuzz-bin) is not installed";
        int advances = 0;
        for (const Glyph& glyph : *glyphs) advances += glyph.advance;
        EXPECT_NEAR(run.width, advances / 64.0, 1.0) << "[" << run.text << "]";
        EXPECT_EQ(run.x, sum);
        sum += run.width;
        // Colour glyphs are drawn as pictures scaled from fixed sizes.
        FT_Library library = nullptr;
        FT_Init_FreeType(&library);
        FT_Face face = nullptr;
        if (FT_New_Face(library, run.file.c_str(), run.index, &face) == 0) {
            if (!FT_IS_SCALABLE(face)) comparable = false;
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        if (comparable) addReferenceInk(reference, run, *glyphs, pixels, margin + run.x);
    }
    EXPECT_EQ(measured.width, sum);

    surface = SDL_CreateRGBSurfaceWithFormat(0, measured.width + 2 * margin, measured.height + 2 * margin, 32,
                                             SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(surface, nullptr, 0xFF000000);
    text.drawInBox(surface, {margin, margin, measured.width, measured.height}, font, 0xFFFFFF, name.text, false,
                   Alignment::Left);
    const Columns drawn = drawnInk(surface);
    const auto [first, last] = inkExtent(drawn);
    ASSERT_GE(first, 0) << "nothing drawn";
    // The box holds what is drawn, but for a pixel or two of a slanted or
    // overhanging glyph.
    EXPECT_GE(first, margin - 2);
    EXPECT_LE(last, margin + measured.width + 1);
    if (!comparable) return;
    const auto [referenceFirst, referenceLast] = inkExtent(reference);
    EXPECT_NEAR(first, referenceFirst, 2);
    EXPECT_NEAR(last, referenceLast, 2);
    const double apart = inkDistance(drawn, reference);
    EXPECT_LT(apart, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Names, TextInEveryScript, ::testing::ValuesIn(kNames),
                         [](const ::testing::TestParamInfo<Name>& named) {
                             std::string said;
                             for (const char c : std::string(named.param.script))
                                 said += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return said;
                         });
