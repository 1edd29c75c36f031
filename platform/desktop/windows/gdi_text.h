#pragma once
// Labels' text in GDI: fonts made once per face, size, weight and slant,
// captions measured and drawn in their boxes.
//
// A one-line caption that its font's face has whole and that needs no shaping
// (Latin, Greek, Cyrillic) is drawn by GDI as it always was. Any other is laid
// out with Uniscribe: in runs of one script and direction, in the visual order
// of the bidirectional algorithm, each in one face (the label's own where it
// has the run, else the first installed face that has it all) and shaped for
// its script.

#include <windows.h>
#include <usp10.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/desktop/windows/installed_faces.h"

#include "platform/runtime/label_drawing.h"
#include "platform/runtime/look.h"

namespace platform {

class GdiText {
public:
    GdiText();
    ~GdiText();
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;

    // One line of text as drawn at `scale`, in the font enlarged that much:
    // its width and the font's height there, given at 96 dots per inch and
    // rounded up, so that its box at that scale holds all of it.
    PixelSize measure(const Font& font, std::string_view text, float scale);
    // Every label's caption, transparent, clipped to its box: one line when
    // auto-sized, else wrapped at spaces and aligned.
    void draw(HDC target, const LabelToDraw& drawn);

private:
    HFONT fontFor(const Font& font);
    HFONT fontFor(const Font& font, const std::wstring& face);

    // A run of a caption shaped in one face, its glyphs in the order they are
    // drawn from the left.
    struct ShapedRun {
        HFONT font = nullptr;
        SCRIPT_ANALYSIS analysis{};
        int level = 0;
        std::vector<WORD> glyphs;
        std::vector<int> advances;
        std::vector<GOFFSET> offsets;
        ABC abc{};
        int width = 0;
    };
    struct ShapedLine {
        std::vector<ShapedRun> runs;  // in the order they are drawn from the left
        int width = 0;
        int overhang = 0;  // of the last glyph, past its advance
    };
    // The caption laid out in runs; none where GDI's own lay-out draws it as
    // it is, or Uniscribe is missing.
    const std::optional<ShapedLine>& shapedLine(const Font& font, const std::wstring& text);
    std::optional<ShapedLine> layOut(const Font& font, const std::wstring& text);
    bool plainInOwnFace(const Font& font, const std::wstring& text);
    void addFaceRuns(const Font& font, const std::wstring& text, int begin, int end, const SCRIPT_ANALYSIS& analysis,
                     int level, std::vector<ShapedRun>& runs);
    // Shapes text[begin, end) in a face; false when the face lacks any of it.
    bool shape(const Font& font, const std::wstring& face, const std::wstring& text, int begin, int end,
               SCRIPT_ANALYSIS analysis, int level, bool evenIfLacking, ShapedRun& run);
    SCRIPT_CACHE* cacheFor(HFONT font);

    HDC measuringDc_ = nullptr;
    // Face, pixel size, weight, italic.
    using FontKey = std::tuple<std::string, int, int, bool>;
    std::map<FontKey, HFONT> fonts_;
    std::map<std::tuple<std::wstring, int, int, bool>, HFONT> runFonts_;
    std::map<HFONT, SCRIPT_CACHE> caches_;
    std::map<std::pair<FontKey, std::wstring>, std::optional<ShapedLine>> lines_;
    InstalledFaces installed_;
};

}  // namespace platform
