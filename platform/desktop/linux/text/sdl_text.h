#pragma once
// Text for the desktop backend: faces found by fontconfig, measured and drawn
// with SDL_ttf into software surfaces. Needs no display.
//
// A line is laid out in runs of one script, one direction and one face each,
// in the visual order of the bidirectional algorithm, and each run is shaped
// for its script and direction. A run's face is the font's own where it has
// the whole run, else the first face in the font configuration's order for
// the font that has it all; bytes that are not UTF-8 show as replacement marks. A font configuration with no
// font in it gives way to the fonts in the desktop's usual font folders. Every face, match and width is
// looked up once and kept.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include "platform/runtime/look.h"
#include "platform/desktop/linux/text/no_font_report.h"

namespace platform {

class SdlText {
public:
    // `fail` is called when text cannot be measured or drawn at all, with what
    // failed and why; it must not return.
    using Failure = std::function<void(const std::string& what, const std::string& why)>;
    explicit SdlText(Failure fail);
    ~SdlText();
    SdlText(const SdlText&) = delete;
    SdlText& operator=(const SdlText&) = delete;

    // Reads the font configuration. It takes as long as a display connection, so
    // it may run on another thread meanwhile; it comes before any other call.
    void loadConfiguration();

    // Opens a font's face and renders a text in it once, so that measuring and
    // drawing that text later find its face, width and glyphs ready. It may
    // run on another thread, after loadConfiguration and before any other
    // call; what it cannot do it leaves to them, which report any failure.
    void prepare(const Font& font, std::string_view text);

    // One line of any bytes in a font: its width and the font's line height.
    PixelSize measure(const Font& font, std::string_view text);
    // The same line as the window draws it at `scale`, in the font enlarged
    // that much, given at 96 dots per inch: its size at that scale divided by
    // it, rounded up, so that a box of that size at that scale holds all of it.
    PixelSize measureAt(const Font& font, std::string_view text, float scale);

    // Any bytes drawn in a box and clipped to it: on one line from the box's
    // top-left corner, or wrapped at spaces with each line aligned, in the
    // font fittedFont gives for the box.
    void drawInBox(SDL_Surface* target, const SDL_Rect& box, const Font& font, Colour colour, std::string_view text,
                   bool wrapped, Alignment alignment);

    // The font text wrapped in a box of fixed size is drawn in: the font
    // itself where its face holds the whole text in the box; else the same
    // font in the first other common face installed that does, else at the
    // largest size that does, so that no text is lost outside the box.
    Font fittedFont(const Font& font, std::string_view text, PixelSize box);

    // One run of a line as it is drawn, in the order the runs are drawn from
    // the left: its face's file and index in it, its text in reading order,
    // the script it is shaped for (an ISO 15924 tag, empty for the font's
    // plain lay-out), its direction, and where it starts and how wide it is.
    struct LaidOutRun {
        std::string file;
        int index = 0;
        std::string text;
        std::string script;
        bool rightToLeft = false;
        int x = 0;
        int width = 0;
    };
    std::vector<LaidOutRun> layOut(const Font& font, std::string_view text);

private:
    // Text, in valid UTF-8, in runs of one face, one script and one direction.
    struct TextRun {
        TTF_Font* face;
        std::string text;
        std::string script;  // empty: the face's plain lay-out, as for text in its own face alone
        bool rightToLeft = false;
        int level = 0;  // the bidirectional embedding level
    };
    // A face found in the font configuration's order for a font.
    struct Candidate {
        std::string file;
        int index = 0;
        int weight = 0;
        int slant = 0;
        FcCharSet* covered = nullptr;  // owned by the sorted set it came from
    };
    struct CandidateList {
        FcFontSet* sorted = nullptr;
        std::vector<Candidate> faces;
    };
    std::vector<TextRun> layOutRuns(const Font& font, std::string_view text);
    // Splits a stretch of one script and direction into runs of one face each.
    void addFaceRuns(const Font& font, const std::u32string& characters, const std::vector<std::size_t>& offsets,
                     std::size_t begin, std::size_t end, std::string_view text, const TextRun& stretch,
                     std::vector<TextRun>& runs);
    const CandidateList& candidatesFor(const Font& font);
    TTF_Font* openCandidate(const Font& font, const Candidate& candidate);
    void shapeAs(const TextRun& run);
    int runWidth(const TextRun& run);
    bool fits(const Font& font, std::string_view text, PixelSize box);
    void drawLine(SDL_Surface* target, const Font& font, std::string_view text, SDL_Color colour, PixelPoint at);
    int textWidth(const Font& font, std::string_view text);
    const std::vector<TextRun>& runsOf(const Font& font, std::string_view text);
    TTF_Font* faceFor(const Font& font, char32_t missing = 0);
    // The same, or null when it cannot be opened.
    TTF_Font* openedFaceFor(const Font& font, char32_t missing);
    // What fontconfig found for a font's face name, weight and slant, and for
    // a character looked for (0 for the font's own face).
    struct FaceMatch {
        bool lacksCharacter = false;  // no face has the character looked for
        std::string file;             // empty when nothing was found
        int index = 0;
        bool madeUpBold = false;
        bool madeUpItalic = false;
    };
    const FaceMatch& matchFor(const Font& font, char32_t missing);
    TTF_Font* openFace(const std::string& file, int index, int pixels, int style);
    std::optional<std::span<const unsigned char>> fontFileBytes(const std::string& file);

    Failure fail_;
    FcConfig* config_ = nullptr;
    // Where fonts were looked for, when none was found at all.
    std::optional<FontSearch> noFont_;

    // Face name, pixel size, weight, italic, and the character looked for (0
    // for the font's own face).
    using FaceKey = std::tuple<std::string, int, int, bool, char32_t>;
    static FaceKey faceKey(const Font& font, char32_t missing = 0);
    std::map<FaceKey, TTF_Font*> faces_;
    // Face name, weight, italic, and the character looked for.
    using MatchKey = std::tuple<std::string, int, bool, char32_t>;
    std::map<MatchKey, FaceMatch> matches_;
    // Widths of texts already measured, by font.
    std::map<std::pair<FaceKey, std::string>, int> widths_;
    // Fonts fitted to boxes, by font, text and box size.
    std::map<std::tuple<FaceKey, std::string, int, int>, Font> fitted_;
    // Lines already laid out, by font and text.
    std::map<std::pair<FaceKey, std::string>, std::vector<TextRun>> runs_;
    // The faces in the configuration's order, by face name, weight and italic.
    std::map<std::tuple<std::string, int, bool>, CandidateList> candidates_;
    // The direction and script each face was last told to shape for.
    std::map<TTF_Font*, std::pair<bool, std::string>> shapedAs_;
    // Which file and index each face opened was read from.
    std::map<TTF_Font*, std::pair<std::string, int>> faceFiles_;
    // File, index in it, pixel size, style: the faces opened, owned here.
    using OpenFaceKey = std::tuple<std::string, int, int, int>;
    std::map<OpenFaceKey, TTF_Font*> openFaces_;
    // The font files those faces read, mapped into memory, by file.
    std::map<std::string, std::optional<std::span<const unsigned char>>> fontFiles_;
};

}  // namespace platform
