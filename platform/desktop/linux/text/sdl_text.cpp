#include "platform/desktop/linux/text/sdl_text.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/runtime/screen_fit.h"
#include "platform/runtime/text_wrap.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

// The folders where a desktop keeps its fonts, by the base directory rules.
std::vector<std::string> systemFontFolders() {
    const auto set = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value != nullptr ? value : "";
    };
    const std::string_view home = set("HOME");
    std::vector<std::string> folders;
    if (!set("XDG_DATA_HOME").empty()) {
        folders.push_back(std::string(set("XDG_DATA_HOME")) + "/fonts");
    } else if (!home.empty()) {
        folders.push_back(std::string(home) + "/.local/share/fonts");
    }
    if (!home.empty()) folders.push_back(std::string(home) + "/.fonts");
    std::string_view dataFolders = set("XDG_DATA_DIRS");
    if (dataFolders.empty()) dataFolders = "/usr/local/share:/usr/share";
    while (!dataFolders.empty()) {
        const std::string_view folder = dataFolders.substr(0, dataFolders.find(':'));
        if (!folder.empty()) folders.push_back(std::string(folder) + "/fonts");
        dataFolders.remove_prefix(std::min(dataFolders.size(), folder.size() + 1));
    }
    return folders;
}

// Where fontconfig reads its configuration unless told otherwise.
constexpr const char* kSystemFontConfiguration = "/etc/fonts/fonts.conf";

// The font folders a configuration names, with the folders found in them.
std::vector<std::string> configuredFontFolders(FcConfig* config) {
    std::vector<std::string> folders;
    if (FcStrList* named = FcConfigGetFontDirs(config)) {
        while (const FcChar8* folder = FcStrListNext(named)) folders.emplace_back(reinterpret_cast<const char*>(folder));
        FcStrListDone(named);
    }
    return folders;
}

int fontCount(FcConfig* config) {
    int count = 0;
    for (const FcSetName set : {FcSetSystem, FcSetApplication}) {
        if (const FcFontSet* fonts = FcConfigGetFonts(config, set)) count += fonts->nfont;
    }
    return count;
}

// The Windows interface face is rarely installed; its successor and Arial
// come next, and fontconfig maps Arial to a face of the same metrics.
std::vector<std::string> facesLookedFor(const Font& font) { return {font.face, "Microsoft Sans Serif", "Arial"}; }

// Below the Hebrew block, every character is left to right or neutral and
// needs no shaping beyond the face's plain lay-out: Latin, Greek, Cyrillic and
// their combining marks.
constexpr char32_t kFirstCharacterOfScriptsLaidOutApart = 0x0590;

bool plainText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (decodeUtf8(text, i) >= kFirstCharacterOfScriptsLaidOutApart) return false;
    }
    return true;
}

// Characters that take the script of the text around them.
bool takesNeighboursScript(hb_script_t script) {
    return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// Joiners and variation selectors: drawn by no glyph of their own, so a face
// need not have them to draw the characters they go with.
bool drawnByNoGlyph(char32_t c) {
    return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF);
}

std::string scriptTag(hb_script_t script) {
    const auto tag = static_cast<std::uint32_t>(script);
    return {static_cast<char>(tag >> 24), static_cast<char>((tag >> 16) & 0xFF), static_cast<char>((tag >> 8) & 0xFF),
            static_cast<char>(tag & 0xFF)};
}

// The bidirectional embedding level of each character; the paragraph's
// direction is that of its first strong character, left to right when none.
std::vector<int> embeddingLevels(const std::u32string& characters) {
    const auto count = static_cast<FriBidiStrIndex>(characters.size());
    std::vector<FriBidiChar> chars(characters.begin(), characters.end());
    std::vector<FriBidiCharType> types(characters.size());
    std::vector<FriBidiBracketType> brackets(characters.size());
    std::vector<FriBidiLevel> levels(characters.size());
    fribidi_get_bidi_types(chars.data(), count, types.data());
    fribidi_get_bracket_types(chars.data(), count, types.data(), brackets.data());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), count, &direction, levels.data()) == 0)
        return std::vector<int>(characters.size(), 0);
    return {levels.begin(), levels.end()};
}

// Each character's script, with those of no script of their own (spaces,
// digits, punctuation, combining marks) taking that of the character before
// them, or of the first one after them at the start.
std::vector<hb_script_t> resolvedScripts(const std::u32string& characters) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<hb_script_t> scripts(characters.size(), HB_SCRIPT_COMMON);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < characters.size(); ++i) {
        const hb_script_t own = hb_unicode_script(unicode, characters[i]);
        if (!takesNeighboursScript(own)) last = own;
        scripts[i] = takesNeighboursScript(own) ? last : own;
    }
    const auto first = std::find_if(scripts.begin(), scripts.end(), [](hb_script_t s) { return !takesNeighboursScript(s); });
    if (first != scripts.end()) std::fill(scripts.begin(), first, *first);
    return scripts;
}

// Rule L2 of the bidirectional algorithm on whole runs: from the highest level
// down to the lowest odd one, every stretch of runs at that level or higher is
// reversed.
template <typename Run>
void reorderVisually(std::vector<Run>& runs) {
    int highest = 0, lowestOdd = std::numeric_limits<int>::max();
    for (const Run& run : runs) {
        highest = std::max(highest, run.level);
        if (run.level % 2 == 1) lowestOdd = std::min(lowestOdd, run.level);
    }
    for (int level = highest; level >= lowestOdd && level > 0; --level) {
        for (auto start = runs.begin(); start != runs.end();) {
            if (start->level < level) {
                ++start;
                continue;
            }
            auto stop = std::find_if(start, runs.end(), [&](const Run& run) { return run.level < level; });
            std::reverse(start, stop);
            start = stop;
        }
    }
}

}  // namespace

SdlText::SdlText(Failure fail) : fail_(std::move(fail)) {
    if (TTF_Init() != 0) fail_("cannot start the text renderer", TTF_GetError());
}

SdlText::~SdlText() {
    for (const auto& [key, list] : candidates_) {
        if (list.sorted != nullptr) FcFontSetDestroy(list.sorted);
    }
    for (const auto& [key, face] : openFaces_) TTF_CloseFont(face);
    for (const auto& [file, bytes] : fontFiles_) {
        if (bytes && !bytes->empty()) ::munmap(const_cast<unsigned char*>(bytes->data()), bytes->size());
    }
    TTF_Quit();
    if (config_ != nullptr) FcConfigDestroy(config_);
    FcFini();
}

// A configuration that names no font, being empty or broken, would leave every
// label blank: the fonts kept where desktops keep them are used then.
void SdlText::loadConfiguration() {
    config_ = FcInitLoadConfigAndFonts();
    FontSearch search;
    if (config_ != nullptr) {
        if (fontCount(config_) > 0) return;
        // Fontconfig's own answer would read the default configuration anew.
        const char* named = std::getenv("FONTCONFIG_FILE");
        search.configuration = named != nullptr && named[0] != '\0' ? named : kSystemFontConfiguration;
        search.configurationFolders = configuredFontFolders(config_);
    } else {
        config_ = FcConfigCreate();
        if (config_ == nullptr) return;
    }
    search.usualFolders = systemFontFolders();
    for (const std::string& folder : search.usualFolders)
        FcConfigAppFontAddDir(config_, reinterpret_cast<const FcChar8*>(folder.c_str()));
    if (fontCount(config_) == 0) noFont_ = std::move(search);
}

PixelSize SdlText::measure(const Font& font, std::string_view text) {
    return {textWidth(font, validUtf8(text)), TTF_FontHeight(faceFor(font))};
}

// A face's size is a whole number of pixels, so text at a scale is not the
// scaled text at 96 dpi: at 1.5 a 13-pixel face becomes a 20-pixel one, wider
// than one and a half times the 13-pixel text.
PixelSize SdlText::measureAt(const Font& font, std::string_view text, float scale) {
    if (scale == 1.0f) return measure(font, text);
    Font drawn = font;
    drawn.sizePoints *= scale;
    return unscaledToHold(measure(drawn, text), scale);
}

void SdlText::drawInBox(SDL_Surface* target, const SDL_Rect& box, const Font& font, Colour colour, std::string_view text,
                        bool wrapped, Alignment alignment) {
    const SDL_Color drawn{static_cast<Uint8>(red(colour)), static_cast<Uint8>(green(colour)), static_cast<Uint8>(blue(colour)),
                          SDL_ALPHA_OPAQUE};
    const std::string valid = validUtf8(text);
    SDL_SetClipRect(target, &box);
    if (!wrapped) {
        drawLine(target, font, valid, drawn, {box.x, box.y});
    } else {
        const Font fitted = fittedFont(font, valid, {box.w, box.h});
        const auto measureLine = [&](std::string_view line) { return textWidth(fitted, line); };
        int y = box.y;
        for (const std::string_view line : wrapWords(valid, box.w, measureLine)) {
            const int spare = box.w - textWidth(fitted, line);
            const int x = alignment == Alignment::Centre  ? box.x + spare / 2
                          : alignment == Alignment::Right ? box.x + spare
                                                          : box.x;
            drawLine(target, fitted, line, drawn, {x, y});
            y += TTF_FontHeight(faceFor(fitted));
        }
    }
    SDL_SetClipRect(target, nullptr);
}

namespace {
// Common sans-serif faces, from those nearest the face the window was laid out
// for to narrower ones, for text that does not fit its box in the face the
// font configuration gives.
constexpr const char* kFittingFaces[] = {
    "Liberation Sans", "Arimo",       "Noto Sans", "DejaVu Sans", "Liberation Sans Narrow", "Noto Sans Display",
    "DejaVu Sans Condensed", "Noto Sans Condensed",
};
constexpr int kSmallestFittedPixels = 6;
}  // namespace

// Every wrapped line within the box's width, and the ink of every line within
// its height: a face's line height holds room for letters a caption may not
// have, and the box was laid out for the letters it has.
bool SdlText::fits(const Font& font, std::string_view text, PixelSize box) {
    const auto measureLine = [&](std::string_view line) { return textWidth(font, line); };
    const int lineHeight = TTF_FontHeight(faceFor(font)), ascent = TTF_FontAscent(faceFor(font));
    int top = 0;
    for (const std::string_view line : wrapWords(text, box.width, measureLine)) {
        if (textWidth(font, line) > box.width) return false;
        int lowest = 0;  // the deepest ink below the baseline, up from it
        for (const TextRun& run : runsOf(font, line)) {
            for (std::size_t i = 0; i < run.text.size();) {
                int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
                if (TTF_GlyphMetrics32(run.face, decodeUtf8(run.text, i), &minX, &maxX, &minY, &maxY, &advance) == 0)
                    lowest = std::min(lowest, minY);
            }
        }
        if (top + ascent - lowest > box.height) return false;
        top += lineHeight;
    }
    return true;
}

// A box laid out for one face's widths loses the end of its text in a wider
// face: its last word wraps onto a line below the box.
Font SdlText::fittedFont(const Font& font, std::string_view text, PixelSize box) {
    auto key = std::make_tuple(faceKey(font), std::string(text), box.width, box.height);
    if (const auto found = fitted_.find(key); found != fitted_.end()) return found->second;
    Font fitted = font;
    if (!fits(font, text, box)) {
        bool found = false;
        for (const char* face : kFittingFaces) {
            Font other = font;
            other.face = face;
            if (matchFor(other, 0).file == matchFor(font, 0).file || !fits(other, text, box)) continue;
            fitted = other;
            found = true;
            break;
        }
        // In no face: smaller, a pixel at a time.
        for (int pixels = pixelsForPoints(font.sizePoints) - 1; !found && pixels >= kSmallestFittedPixels; --pixels) {
            fitted.sizePoints = static_cast<float>(pixels) * 72.0f / 96.0f;
            found = fits(fitted, text, box);
        }
    }
    fitted_.emplace(std::move(key), fitted);
    return fitted;
}

void SdlText::drawLine(SDL_Surface* target, const Font& font, std::string_view text, SDL_Color colour, PixelPoint at) {
    const int baseline = at.y + TTF_FontAscent(faceFor(font));
    for (const TextRun& run : runsOf(font, text)) {
        shapeAs(run);
        if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), colour)) {
            SDL_Rect place{at.x, baseline - TTF_FontAscent(run.face), rendered->w, rendered->h};
            SDL_BlitSurface(rendered, nullptr, target, &place);
            SDL_FreeSurface(rendered);
        }
        at.x += runWidth(run);
    }
}

// Shaping text is the costliest part of measuring it, and the same captions
// and lines are measured again at every label made and every frame drawn.
int SdlText::textWidth(const Font& font, std::string_view text) {
    std::pair<FaceKey, std::string> key{faceKey(font), std::string(text)};
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    int width = 0;
    for (const TextRun& run : runsOf(font, text)) width += runWidth(run);
    widths_.emplace(std::move(key), width);
    return width;
}

std::vector<SdlText::LaidOutRun> SdlText::layOut(const Font& font, std::string_view text) {
    std::vector<LaidOutRun> laidOut;
    int x = 0;
    for (const TextRun& run : runsOf(font, validUtf8(text))) {
        const auto& [file, index] = faceFiles_[run.face];
        const int width = runWidth(run);
        laidOut.push_back({file, index, run.text, run.script, run.rightToLeft, x, width});
        x += width;
    }
    return laidOut;
}

// The face keeps the script and direction it was last given, and each face
// serves runs of many scripts.
void SdlText::shapeAs(const TextRun& run) {
    // A face opened anew shapes left to right with no script.
    const auto given = shapedAs_.try_emplace(run.face, false, std::string()).first;
    if (given->second == std::make_pair(run.rightToLeft, run.script)) return;
    given->second = {run.rightToLeft, run.script};
    TTF_SetFontDirection(run.face, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    TTF_SetFontScriptName(run.face, run.script.empty() ? "Zzzz" : run.script.c_str());
}

int SdlText::runWidth(const TextRun& run) {
    shapeAs(run);
    int width = 0, height = 0;
    if (TTF_SizeUTF8(run.face, run.text.c_str(), &width, &height) != 0) return 0;
    return width;
}

// Laying a line out asks the font configuration and the bidirectional
// algorithm; each line is laid out once.
const std::vector<SdlText::TextRun>& SdlText::runsOf(const Font& font, std::string_view text) {
    std::pair<FaceKey, std::string> key{faceKey(font), std::string(text)};
    if (const auto found = runs_.find(key); found != runs_.end()) return found->second;
    return runs_.emplace(std::move(key), layOutRuns(font, text)).first->second;
}

// A file name may hold characters of any script; text that its font's own face
// draws whole in its plain lay-out is one run, as it always was.
std::vector<SdlText::TextRun> SdlText::layOutRuns(const Font& font, std::string_view text) {
    TTF_Font* primary = faceFor(font);
    std::u32string characters;
    std::vector<std::size_t> offsets;  // where each character starts, and the end
    bool primaryHasAll = true;
    for (std::size_t i = 0; i < text.size();) {
        offsets.push_back(i);
        characters.push_back(decodeUtf8(text, i));
        if (!drawnByNoGlyph(characters.back()) && TTF_GlyphIsProvided32(primary, characters.back()) == 0)
            primaryHasAll = false;
    }
    offsets.push_back(text.size());
    if (characters.empty() || (primaryHasAll && plainText(text))) return {TextRun{primary, std::string(text), {}, false, 0}};

    const std::vector<int> levels = embeddingLevels(characters);
    const std::vector<hb_script_t> scripts = resolvedScripts(characters);
    std::vector<TextRun> runs;
    for (std::size_t begin = 0; begin < characters.size();) {
        std::size_t end = begin + 1;
        while (end < characters.size() && levels[end] == levels[begin] && scripts[end] == scripts[begin]) ++end;
        const TextRun stretch{nullptr, {}, scriptTag(scripts[begin]), levels[begin] % 2 == 1, levels[begin]};
        addFaceRuns(font, characters, offsets, begin, end, text, stretch, runs);
        begin = end;
    }
    reorderVisually(runs);
    return runs;
}

// One face for the whole stretch where one has it all: the font's own, else
// the first in the configuration's order. Else the face that has the most of
// it takes what it has, and the rest is split off likewise; what no face has
// is drawn in the font's own face, as its missing-glyph box.
void SdlText::addFaceRuns(const Font& font, const std::u32string& characters, const std::vector<std::size_t>& offsets,
                          std::size_t begin, std::size_t end, std::string_view text, const TextRun& stretch,
                          std::vector<TextRun>& runs) {
    const auto hasAll = [&](const auto& has) {
        for (std::size_t i = begin; i < end; ++i) {
            if (!drawnByNoGlyph(characters[i]) && !has(characters[i])) return false;
        }
        return true;
    };
    const auto append = [&](TTF_Font* face, std::size_t from, std::size_t to) {
        TextRun run = stretch;
        run.face = face;
        run.text = std::string(text.substr(offsets[from], offsets[to] - offsets[from]));
        runs.push_back(std::move(run));
    };
    TTF_Font* primary = faceFor(font);
    if (hasAll([&](char32_t c) { return TTF_GlyphIsProvided32(primary, c) != 0; })) return append(primary, begin, end);

    const CandidateList& list = candidatesFor(font);
    const Candidate* most = nullptr;
    std::size_t mostHad = 0;
    for (const Candidate& candidate : list.faces) {
        std::size_t had = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (!drawnByNoGlyph(characters[i]) && FcCharSetHasChar(candidate.covered, characters[i]) != FcFalse) ++had;
        }
        const bool whole = hasAll([&](char32_t c) { return FcCharSetHasChar(candidate.covered, c) != FcFalse; });
        if (whole) {
            if (TTF_Font* face = openCandidate(font, candidate)) return append(face, begin, end);
            continue;
        }
        if (had > mostHad && openCandidate(font, candidate) != nullptr) {
            most = &candidate;
            mostHad = had;
        }
    }
    if (most == nullptr) return append(primary, begin, end);

    // A character goes with the one before it where it is drawn by no glyph of
    // its own or is a combining mark, so that no sequence is split.
    TTF_Font* mostFace = openCandidate(font, *most);
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    std::vector<bool> had(end - begin);
    for (std::size_t i = begin; i < end; ++i) {
        const bool joined = i > begin && (drawnByNoGlyph(characters[i]) ||
                                          hb_unicode_general_category(unicode, characters[i]) ==
                                              HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK);
        had[i - begin] = joined ? had[i - begin - 1] : FcCharSetHasChar(most->covered, characters[i]) != FcFalse;
    }
    for (std::size_t from = begin; from < end;) {
        std::size_t to = from + 1;
        while (to < end && had[to - begin] == had[from - begin]) ++to;
        if (had[from - begin]) {
            append(mostFace, from, to);
        } else {
            addFaceRuns(font, characters, offsets, from, to, text, stretch, runs);
        }
        from = to;
    }
}

// Sorting every installed face costs more than any other question asked of
// the font configuration, and the order is the same for every size.
const SdlText::CandidateList& SdlText::candidatesFor(const Font& font) {
    const auto key = std::make_tuple(font.face, font.weight, font.italic);
    if (const auto found = candidates_.find(key); found != candidates_.end()) return found->second;
    CandidateList list;
    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : facesLookedFor(font))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Untrimmed: a face that has a whole run counts even where faces before
    // it have each of its characters between them.
    list.sorted = FcFontSort(config_, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    for (int i = 0; list.sorted != nullptr && i < list.sorted->nfont; ++i) {
        FcPattern* face = list.sorted->fonts[i];
        Candidate candidate;
        FcChar8* file = nullptr;
        if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(face, FC_CHARSET, 0, &candidate.covered) != FcResultMatch)
            continue;
        candidate.file = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(face, FC_INDEX, 0, &candidate.index);
        candidate.weight = FC_WEIGHT_REGULAR;
        candidate.slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &candidate.weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &candidate.slant);
        list.faces.push_back(std::move(candidate));
    }
    return candidates_.emplace(key, std::move(list)).first->second;
}

// A face without the weight or slant asked for has them made up, as for the
// font's own face.
TTF_Font* SdlText::openCandidate(const Font& font, const Candidate& candidate) {
    int style = TTF_STYLE_NORMAL;
    if (font.weight >= 600 && candidate.weight < FC_WEIGHT_DEMIBOLD) style |= TTF_STYLE_BOLD;
    if (font.italic && candidate.slant == FC_SLANT_ROMAN) style |= TTF_STYLE_ITALIC;
    return openFace(candidate.file, candidate.index, pixelsForPoints(font.sizePoints), style);
}

// The face for a font, or for one character the font's own face lacks (its
// own face again when no face has it).
TTF_Font* SdlText::faceFor(const Font& font, char32_t missing) {
    if (TTF_Font* face = openedFaceFor(font, missing)) return face;
    const FaceMatch& match = matchFor(font, missing);
    if (match.file.empty()) {
        fail_("no font to draw text with", noFont_ ? noFontFound(facesLookedFor(font), *noFont_)
                                                   : "no font matches " + font.face);
    } else {
        fail_("cannot open the font " + match.file, TTF_GetError());
    }
    std::abort();  // the failure handler does not return
}

TTF_Font* SdlText::openedFaceFor(const Font& font, char32_t missing) {
    const FaceKey key = faceKey(font, missing);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second;

    const FaceMatch& match = matchFor(font, missing);
    TTF_Font* face = nullptr;
    if (match.lacksCharacter) {
        face = openedFaceFor(font, 0);
    } else if (!match.file.empty()) {
        int style = TTF_STYLE_NORMAL;
        if (match.madeUpBold) style |= TTF_STYLE_BOLD;
        if (match.madeUpItalic) style |= TTF_STYLE_ITALIC;
        face = openFace(match.file, match.index, pixelsForPoints(font.sizePoints), style);
    }
    if (face != nullptr) faces_.emplace(key, face);
    return face;
}

// Only text that its font's own face draws whole is prepared: nothing here
// may fail, and no other face is looked for.
void SdlText::prepare(const Font& font, std::string_view text) {
    TTF_Font* face = openedFaceFor(font, 0);
    if (face == nullptr) return;
    const std::string valid = validUtf8(text);
    for (std::size_t i = 0; i < valid.size();) {
        if (TTF_GlyphIsProvided32(face, decodeUtf8(valid, i)) == 0) return;
    }
    textWidth(font, valid);
    if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(face, valid.c_str(), SDL_Color{0, 0, 0, SDL_ALPHA_OPAQUE}))
        SDL_FreeSurface(rendered);
}

SdlText::FaceKey SdlText::faceKey(const Font& font, char32_t missing) {
    return {font.face, pixelsForPoints(font.sizePoints), font.weight, font.italic, missing};
}

// Asking fontconfig costs more than opening the face it names, and its answer
// is the same for every size: each face name, weight and slant is asked once.
const SdlText::FaceMatch& SdlText::matchFor(const Font& font, char32_t missing) {
    const MatchKey key{font.face, font.weight, font.italic, missing};
    if (const auto found = matches_.find(key); found != matches_.end()) return found->second;

    FcPattern* pattern = FcPatternCreate();
    for (const std::string& family : facesLookedFor(font))
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (missing != 0) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, missing);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
    }
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);

    FcChar8* file = nullptr;
    FcCharSet* covered = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcMatrix* shear = nullptr;
    if (found != nullptr) {
        FcPatternGetString(found, FC_FILE, 0, &file);
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        FcPatternGetCharSet(found, FC_CHARSET, 0, &covered);
        FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
        FcPatternGetMatrix(found, FC_MATRIX, 0, &shear);
    }
    FaceMatch match;
    match.lacksCharacter = missing != 0 && (covered == nullptr || FcCharSetHasChar(covered, missing) == FcFalse);
    if (file != nullptr) match.file = reinterpret_cast<const char*>(file);
    match.index = index;
    // Slant and weight are made up only where the face found has none.
    // Fontconfig's own rules for that report the made-up weight and slant as
    // the face's, and say so by emboldening or shearing instead.
    match.madeUpBold = embolden == FcTrue || (font.weight >= 600 && weight < FC_WEIGHT_DEMIBOLD);
    match.madeUpItalic = (shear != nullptr && shear->xy != 0) || (font.italic && slant == FC_SLANT_ROMAN);
    if (found != nullptr) FcPatternDestroy(found);
    return matches_.emplace(key, std::move(match)).first->second;
}

// Each file opens once per size and style, however many fonts it serves.
TTF_Font* SdlText::openFace(const std::string& file, int index, int pixels, int style) {
    const OpenFaceKey key{file, index, pixels, style};
    if (const auto found = openFaces_.find(key); found != openFaces_.end()) return found->second;
    const std::optional<std::span<const unsigned char>> bytes = fontFileBytes(file);
    if (!bytes) {
        SDL_SetError("not a file that can be read");
        return nullptr;
    }
    TTF_Font* face = bytes->empty() ? TTF_OpenFontIndex(file.c_str(), pixels, index)
                                    : TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())),
                                                          1, pixels, index);
    if (face == nullptr) return nullptr;
    TTF_SetFontStyle(face, style);
    openFaces_.emplace(key, face);
    faceFiles_.emplace(face, std::make_pair(file, index));
    return face;
}

// A font file is mapped into memory once and read from there by every face
// opened from it: read through a file stream, each table and each glyph cost a
// seek and a read of their own. Empty when the file cannot be mapped; none when
// it cannot be opened or is no regular file (a pipe in a font folder would hold
// the launcher for ever).
std::optional<std::span<const unsigned char>> SdlText::fontFileBytes(const std::string& file) {
    if (const auto found = fontFiles_.find(file); found != fontFiles_.end()) return found->second;
    std::optional<std::span<const unsigned char>> bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat st{};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.emplace();
        if (st.st_size > 0 && st.st_size <= std::numeric_limits<int>::max()) {
            const auto size = static_cast<std::size_t>(st.st_size);
            void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) bytes.emplace(static_cast<const unsigned char*>(mapped), size);
        }
    }
    if (fd >= 0) ::close(fd);
    fontFiles_.emplace(file, bytes);
    return bytes;
}

}  // namespace platform
