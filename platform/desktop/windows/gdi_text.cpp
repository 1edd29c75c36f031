/*
 * Measures label captions and paints them into a GDI device context. Both paths convert the text
 * to UTF-16 and ask for a shaped line: Uniscribe splits the caption into items, each item is split
 * by installed face, and the runs are put in visual order. Where the label's own face can show the
 * caption plainly, or Uniscribe is not there, GDI's own text calls do the work instead. Fonts,
 * script caches and shaped lines are kept between calls. A kept line holds font handles, so a font
 * must outlive the lines that use it. The measuring context is shared, so whoever selects a font
 * into it puts the previous one back.
 */
#include "platform/desktop/windows/gdi_text.h"

#include <algorithm>

#include "platform/desktop/windows/uniscribe_library.h"
#include "platform/runtime/screen_fit.h"
#include "platform/system/windows/utf16.h"

namespace platform {

namespace {

// Below the Hebrew block, every character is left to right or neutral and
// needs no shaping beyond the face's plain lay-out.
constexpr wchar_t kFirstCharacterOfScriptsLaidOutApart = 0x0590;

// Joiners and variation selectors: drawn by no glyph of their own.
bool drawnByNoGlyph(wchar_t c) { return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F); }

// Characters that go with the one before them, so that no face splits them
// off it: the second half of a surrogate pair, combining marks, joiners.
bool goesWithTheOneBefore(wchar_t c) {
    // The two tests are needed together, because the character type call looks at one UTF-16 unit
    // and joiners are not all classed as nonspacing marks.
    if ((c >= 0xDC00 && c <= 0xDFFF) || drawnByNoGlyph(c)) return true;
    WORD type = 0;
    return ::GetStringTypeW(CT_CTYPE3, &c, 1, &type) != FALSE && (type & C3_NONSPACING) != 0;
}

// The paragraph's direction: that of its first strong character, left to
// right when it has none.
bool rightToLeftParagraph(const std::wstring& text) {
    // An empty text is turned away before the call, which fails on a length of zero.
    std::vector<WORD> types(text.size());
    if (text.empty() || ::GetStringTypeW(CT_CTYPE2, text.data(), static_cast<int>(text.size()), types.data()) == FALSE)
        return false;
    // Digits, spaces and punctuation are neither of the two strong types and are passed over, so
    // "12" followed by Hebrew letters makes a right-to-left paragraph, while "a" followed by the
    // same letters makes a left-to-right one.
    for (const WORD type : types) {
        if (type == C2_LEFTTORIGHT) return false;
        if (type == C2_RIGHTTOLEFT) return true;
    }
    return false;
}

}  // namespace

GdiText::GdiText() : measuringDc_(::CreateCompatibleDC(nullptr)) {}

// The script caches go back to Uniscribe first, then the fonts they were filled for are deleted.
// Stock and substitute fonts are not entered in the two font maps, so no handle is deleted here
// that the maps do not own.
GdiText::~GdiText() {
    if (const uniscribe::Functions* usp = uniscribe::functions()) {
        for (auto& [font, cache] : caches_) usp->freeCache(&cache);
    }
    for (const auto& [key, font] : fonts_) ::DeleteObject(font);
    for (const auto& [key, font] : runFonts_) ::DeleteObject(font);
    ::DeleteDC(measuringDc_);
}

// A font is a whole number of pixels high, so text at a scale is not quite the
// scaled 96-dpi text; the overhang of a last italic letter, past its advance,
// counts too.
PixelSize GdiText::measure(const Font& font, std::string_view text, float scale) {
    // The size is scaled before the font is looked up, so the text is measured with the font that
    // is drawn at that scale, not with a multiple of the unscaled width.
    Font drawn = font;
    drawn.sizePoints *= scale;
    const HGDIOBJ previous = ::SelectObject(measuringDc_, fontFor(drawn));
    const std::wstring wide = toUtf16(text);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(measuringDc_, &metrics);
    // The height comes from the label's own font even when runs use other faces, so a line's
    // height does not depend on its characters.
    SIZE extent{};
    if (const std::optional<ShapedLine>& shaped = shapedLine(drawn, wide)) {
        extent.cx = shaped->width + shaped->overhang;
    } else {
        ::SelectObject(measuringDc_, fontFor(drawn));
        ::GetTextExtentPoint32W(measuringDc_, wide.c_str(), static_cast<int>(wide.size()), &extent);
        // A negative C width means the glyph reaches past its advance; subtracting it widens the
        // box. An extent of 50 with a C width of -2 becomes 52. For a font that has no such widths
        // the call fails and the extent stays as it is.
        ABC last{};
        if (!wide.empty() && ::GetCharABCWidthsW(measuringDc_, wide.back(), wide.back(), &last) != FALSE && last.abcC < 0)
            extent.cx -= last.abcC;
    }
    ::SelectObject(measuringDc_, previous);
    // Both numbers are pixels at the given scale up to here and are brought back to unscaled ones
    // for the caller.
    return unscaledToHold({extent.cx, metrics.tmHeight}, scale);
}

// An auto-sized label is one line and may be drawn from shaped runs; any other label needs
// wrapping and alignment, which are left to DrawTextW.
void GdiText::draw(HDC target, const LabelToDraw& drawn) {
    const Label& label = drawn.label;
    ::SetBkMode(target, TRANSPARENT);
    const HGDIOBJ previous = ::SelectObject(target, fontFor(drawn.font));
    ::SetTextColor(target, label.ForeColor());
    RECT box{drawn.box.corner.x, drawn.box.corner.y, drawn.box.corner.x + drawn.box.size.width,
             drawn.box.corner.y + drawn.box.size.height};
    std::wstring caption = toUtf16(label.Caption());
    const uniscribe::Functions* usp = label.autoSize() ? uniscribe::functions() : nullptr;
    // Null means shaping was not tried; a pointer to an empty optional means it was tried and the
    // plain lay-out is to be used. Both end in the DrawTextW branch.
    const std::optional<ShapedLine>* shaped = usp != nullptr ? &shapedLine(drawn.font, caption) : nullptr;
    if (shaped != nullptr && shaped->has_value()) {
        // Every run on the label's baseline, whatever its face's ascent.
        TEXTMETRICW metrics{};
        ::GetTextMetricsW(target, &metrics);
        // With baseline alignment the y handed to textOut is the baseline, which is the box's top
        // plus the ascent of the label's own font, read before a run's font is selected.
        const UINT alignment = ::SetTextAlign(target, TA_BASELINE | TA_LEFT);
        int x = box.left;
        for (const ShapedRun& run : (*shaped)->runs) {
            ::SelectObject(target, run.font);
            // The run is drawn with the analysis, advances and offsets it was shaped with, so it
            // takes the width that was measured. Runs 30 and 20 wide in a box starting at 10 are
            // drawn at 10 and 40.
            usp->textOut(target, cacheFor(run.font), x, box.top + metrics.tmAscent, ETO_CLIPPED, &box, &run.analysis,
                         nullptr, 0, run.glyphs.data(), static_cast<int>(run.glyphs.size()), run.advances.data(), nullptr,
                         run.offsets.data());
            x += run.width;
        }
        ::SetTextAlign(target, alignment);
    } else {
        // Without this flag an ampersand in the caption would vanish and underline the character
        // after it.
        UINT format = DT_NOPREFIX;
        if (label.autoSize()) {
            format |= DT_SINGLELINE;
        } else {
            format |= DT_WORDBREAK;
            if (label.alignment() == Alignment::Centre) format |= DT_CENTER;
            if (label.alignment() == Alignment::Right) format |= DT_RIGHT;
        }
        ::DrawTextW(target, caption.data(), static_cast<int>(caption.size()), &box, format);
    }
    ::SelectObject(target, previous);
}

// The key holds the height in whole pixels, so point sizes that round to the same height share one
// font. The negative height asks for the character height, without the internal leading.
HFONT GdiText::fontFor(const Font& font) {
    const int pixels = pixelsForPoints(font.sizePoints);
    const FontKey key{font.face, pixels, font.weight, font.italic};
    if (const auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    const HFONT created = ::CreateFontW(-pixels, 0, 0, 0, font.weight, font.italic, FALSE, FALSE, ANSI_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, toUtf16(font.face).c_str());
    // The stock font is returned without being kept, since the destructor deletes what the map
    // holds.
    if (created == nullptr) return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
    fonts_.emplace(key, created);
    return created;
}

// Another face at the label font's size, weight and slant, of whatever
// character set it has.
HFONT GdiText::fontFor(const Font& font, const std::wstring& face) {
    // The label's own face goes through the other overload, so its runs use the same handle as its
    // plain text.
    if (face == toUtf16(font.face)) return fontFor(font);
    const int pixels = pixelsForPoints(font.sizePoints);
    const auto key = std::make_tuple(face, pixels, font.weight, font.italic);
    if (const auto found = runFonts_.find(key); found != runFonts_.end()) return found->second;
    const HFONT created = ::CreateFontW(-pixels, 0, 0, 0, font.weight, font.italic, FALSE, FALSE, DEFAULT_CHARSET,
                                        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                        DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    // The substitute belongs to the other map or is a stock font; entering it here as well would
    // have it deleted twice.
    if (created == nullptr) return fontFor(font);
    runFonts_.emplace(key, created);
    return created;
}

// Uniscribe wants one cache for each font, null before its first use. A later call finds the entry
// already there and leaves its contents alone.
SCRIPT_CACHE* GdiText::cacheFor(HFONT font) { return &caches_.try_emplace(font, nullptr).first->second; }

// Shaping costs more than anything else here, and each caption is measured
// at every frame that lays it out.
const std::optional<GdiText::ShapedLine>& GdiText::shapedLine(const Font& font, const std::wstring& text) {
    // An empty result is kept too, so a plain caption is not checked again at each frame.
    auto key = std::make_pair(FontKey{font.face, pixelsForPoints(font.sizePoints), font.weight, font.italic}, text);
    if (const auto found = lines_.find(key); found != lines_.end()) return found->second;
    return lines_.emplace(std::move(key), layOut(font, text)).first->second;
}

// Combining marks too are shaped: GDI's plain lay-out sets a mark after its
// letter instead of on it.
bool GdiText::plainInOwnFace(const Font& font, const std::wstring& text) {
    // Letter "e" followed by U+0301 fails here although both lie below the Hebrew block, because
    // the mark must be set on the letter. A curly quote, U+2019, fails by its number alone and is
    // shaped, even if the face has it.
    for (const wchar_t c : text) {
        if (c >= kFirstCharacterOfScriptsLaidOutApart || goesWithTheOneBefore(c)) return false;
    }
    const HGDIOBJ previous = ::SelectObject(measuringDc_, fontFor(font));
    // Glyphs the face lacks come back as 0xFFFF, so a single one sends the caption to be shaped
    // with other faces.
    std::vector<WORD> glyphs(text.size());
    const DWORD found = ::GetGlyphIndicesW(measuringDc_, text.data(), static_cast<int>(text.size()), glyphs.data(),
                                           GGI_MARK_NONEXISTING_GLYPHS);
    ::SelectObject(measuringDc_, previous);
    return found != GDI_ERROR && std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}

// An empty optional tells the callers to use GDI's plain lay-out; that is also the way out when
// itemizing fails.
std::optional<GdiText::ShapedLine> GdiText::layOut(const Font& font, const std::wstring& text) {
    const uniscribe::Functions* usp = uniscribe::functions();
    if (usp == nullptr || text.empty() || plainInOwnFace(font, text)) return std::nullopt;
    SCRIPT_CONTROL control{};
    SCRIPT_STATE state{};
    // Level 0 is a left-to-right paragraph and level 1 a right-to-left one; the levels of the
    // items are built on it.
    state.uBidiLevel = rightToLeftParagraph(text) ? 1 : 0;
    // There is at most one item for each character, plus a closing one whose position is the
    // text's length. For five characters the array has seven places and six are offered. The
    // closing item lets the loop below read the end of item i from item i + 1.
    std::vector<SCRIPT_ITEM> items(text.size() + 2);
    int count = 0;
    if (FAILED(usp->itemize(text.data(), static_cast<int>(text.size()), static_cast<int>(items.size()) - 1, &control,
                            &state, items.data(), &count)))
        return std::nullopt;
    ShapedLine line;
    for (int i = 0; i < count; ++i) {
        addFaceRuns(font, text, items[static_cast<std::size_t>(i)].iCharPos,
                    items[static_cast<std::size_t>(i) + 1].iCharPos, items[static_cast<std::size_t>(i)].a,
                    items[static_cast<std::size_t>(i)].a.s.uBidiLevel, line.runs);
    }
    // The runs in the order they are drawn from the left.
    std::vector<BYTE> levels;
    // Runs split from one item share its level, so they are reordered like separate items. Levels
    // 0, 1, 1, 0 give the visual order 0, 2, 1, 3. If the call fails, the runs stay in reading
    // order.
    for (const ShapedRun& run : line.runs) levels.push_back(static_cast<BYTE>(run.level));
    std::vector<int> visualToLogical(levels.size());
    if (!levels.empty() &&
        SUCCEEDED(usp->layout(static_cast<int>(levels.size()), levels.data(), visualToLogical.data(), nullptr))) {
        std::vector<ShapedRun> visual;
        for (const int logical : visualToLogical) visual.push_back(std::move(line.runs[static_cast<std::size_t>(logical)]));
        line.runs = std::move(visual);
    }
    for (const ShapedRun& run : line.runs) line.width += run.width;
    // This comes after the reordering, because the overhang that counts is that of the rightmost
    // run. A C width of -3 gives an overhang of 3.
    if (!line.runs.empty() && line.runs.back().abc.abcC < 0) line.overhang = -line.runs.back().abc.abcC;
    return line;
}

// One face for the whole run where one has it all: the label's own, else the
// first installed one in order. Else the face that has most of it takes what
// it has, and the rest is split off likewise; what no face has is drawn in the
// label's face, as its missing-glyph box.
void GdiText::addFaceRuns(const Font& font, const std::wstring& text, int begin, int end,
                          const SCRIPT_ANALYSIS& analysis, int level, std::vector<ShapedRun>& runs) {
    const std::wstring own = toUtf16(font.face);
    const std::vector<std::wstring>& faces = installed_.inOrder(measuringDc_, own);
    const std::wstring* most = nullptr;
    int mostHad = 0;
    for (const std::wstring& face : faces) {
        int had = 0;
        for (int i = begin; i < end; ++i) {
            const wchar_t c = text[static_cast<std::size_t>(i)];
            // Joiners and variation selectors count as present, so a face is not passed over for
            // lacking them.
            if (drawnByNoGlyph(c) || installed_.has(measuringDc_, face, c)) ++had;
        }
        // Having all the characters is not enough: the face must also shape the script without a
        // missing glyph. One that does not is skipped, and is not considered as the face with most
        // either.
        if (had == end - begin) {
            ShapedRun run;
            if (shape(font, face, text, begin, end, analysis, level, false, run)) {
                runs.push_back(std::move(run));
                return;
            }
            continue;
        }
        // The strict comparison leaves a tie with the earlier face in the order.
        if (had > mostHad) {
            most = &face;
            mostHad = had;
        }
    }
    // This is reached when no face has any of the characters, or when those that have them all
    // could not shape them.
    if (most == nullptr) {
        ShapedRun run;
        shape(font, own, text, begin, end, analysis, level, true, run);
        runs.push_back(std::move(run));
        return;
    }
    // Marks each character as held by the chosen face or not. With the first two held, the third
    // not and the fourth held, the loop below shapes two characters, hands one to a nested call
    // and shapes the last, so the runs are added in reading order, as the later reordering
    // expects.
    std::vector<bool> had(static_cast<std::size_t>(end - begin));
    for (int i = begin; i < end; ++i) {
        const wchar_t c = text[static_cast<std::size_t>(i)];
        const std::size_t at = static_cast<std::size_t>(i - begin);
        // A mark or joiner takes the answer of the character before it, so a letter and its accent
        // stay in one run.
        had[at] = i > begin && goesWithTheOneBefore(c) ? had[at - 1] : installed_.has(measuringDc_, *most, c);
    }
    for (int from = begin; from < end;) {
        int to = from + 1;
        while (to < end && had[static_cast<std::size_t>(to - begin)] == had[static_cast<std::size_t>(from - begin)]) ++to;
        if (had[static_cast<std::size_t>(from - begin)]) {
            ShapedRun run;
            shape(font, *most, text, from, to, analysis, level, true, run);
            runs.push_back(std::move(run));
        } else {
            addFaceRuns(font, text, from, to, analysis, level, runs);
        }
        from = to;
    }
}

// Fills the run with glyphs, advances and offsets for one face. With evenIfLacking false, a
// missing glyph or an unsupported script makes it return false, so that the caller can try another
// face; with true, both are accepted. The analysis is taken by value because the fallback changes
// it.
bool GdiText::shape(const Font& font, const std::wstring& face, const std::wstring& text, int begin, int end,
                    SCRIPT_ANALYSIS analysis, int level, bool evenIfLacking, ShapedRun& run) {
    const uniscribe::Functions* usp = uniscribe::functions();
    run.font = fontFor(font, face);
    run.level = level;
    SCRIPT_CACHE* cache = cacheFor(run.font);
    const HGDIOBJ previous = ::SelectObject(measuringDc_, run.font);
    const int length = end - begin;
    const wchar_t* characters = text.data() + begin;
    std::vector<WORD> clusters(static_cast<std::size_t>(length));
    std::vector<SCRIPT_VISATTR> attributes;
    int glyphs = 0;
    HRESULT shaped = E_OUTOFMEMORY;
    // The glyph count is not known beforehand, so the buffers double while the call reports them
    // too small. Ten characters get room for 31, 62 and then 124 glyphs, and the limit of 144 ends
    // the tries.
    for (int room = length * 3 / 2 + 16; shaped == E_OUTOFMEMORY && room < length * 8 + 64; room *= 2) {
        run.glyphs.assign(static_cast<std::size_t>(room), 0);
        attributes.assign(static_cast<std::size_t>(room), SCRIPT_VISATTR{});
        shaped = usp->shape(measuringDc_, cache, characters, length, room, &analysis, run.glyphs.data(), clusters.data(),
                            attributes.data(), &glyphs);
        // A face without the script's shaping is drawn in its plain lay-out.
        if (shaped == USP_E_SCRIPT_NOT_IN_FONT && evenIfLacking) {
            analysis.eScript = SCRIPT_UNDEFINED;
            // Setting the too-small result again keeps the loop going, so the next round shapes
            // with the undefined script.
            shaped = E_OUTOFMEMORY;
        }
    }
    bool whole = SUCCEEDED(shaped);
    if (whole) {
        // The buffers are cut to the glyphs really made, since drawing takes the count from their
        // size.
        run.glyphs.resize(static_cast<std::size_t>(glyphs));
        attributes.resize(static_cast<std::size_t>(glyphs));
        SCRIPT_FONTPROPERTIES properties{};
        properties.cBytes = sizeof properties;
        // The default glyph stands for characters the face cannot show; finding it rejects the
        // face unless lacking is allowed.
        if (SUCCEEDED(usp->fontProperties(measuringDc_, cache, &properties)) && !evenIfLacking)
            whole = std::find(run.glyphs.begin(), run.glyphs.end(), properties.wgDefault) == run.glyphs.end();
        run.advances.assign(run.glyphs.size(), 0);
        run.offsets.assign(run.glyphs.size(), GOFFSET{});
        if (whole && FAILED(usp->place(measuringDc_, cache, run.glyphs.data(), glyphs, attributes.data(), &analysis,
                                        run.advances.data(), run.offsets.data(), &run.abc)))
            whole = false;
    }
    ::SelectObject(measuringDc_, previous);
    // The analysis is stored as it stands after a fallback, because the glyphs must be drawn with
    // the script they were shaped for.
    run.analysis = analysis;
    run.width = 0;
    for (const int advance : run.advances) run.width += advance;
    return whole;
}

}  // namespace platform
