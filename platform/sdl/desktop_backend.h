#pragma once
// The desktop backend: SDL2 with SDL_image and SDL_ttf, faces found by
// fontconfig. One borderless window, drawn in software straight into its
// surface, which starts faster and smaller than any GPU renderer.
//
// Implements: a hidden window shown on request, first placed centred on the
// first display; its icon; position, move, minimise and restore; drawing of
// the back colour, the form's picture (unscaled, at the top left) and every
// visible label (transparent, clipped to its box; one line when auto-sized,
// else wrapped at spaces and aligned line by line); text measuring; mouse
// presses and releases of the left, right and middle buttons with shift state
// and click count, releases outside the window included; redrawing on expose
// and restore; the report on standard error and in a modal message box;
// picture decoding. Characters a label's face lacks come from another face
// that has them; bytes that are not UTF-8 show as replacement marks. A close
// request from the window system ends the program. On a scaled desktop
// (GDK_SCALE or Xft.dpi, read once at start) the whole window is drawn that
// many times larger: the picture scaled smoothly, the text rendered at the
// larger size (and measured at 96 dpi). The first place keeps the window's
// top-left corner on the display.
// Lacks: keyboard input, pointer motion and wheel events, focus and tab order,
// a change of scale while it runs, a scaled report box, repainting while the
// report box is up.

#include <map>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "platform/runtime/backend.h"

namespace platform {

class DesktopBackend : public Backend {
public:
    // `firstPicture`: the bytes of the picture the window shows first, decoded
    // while the window system starts; decodePicture hands that picture over
    // when asked for those very bytes.
    explicit DesktopBackend(std::span<const unsigned char> firstPicture = {});
    ~DesktopBackend() override;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    void createWindow(const WindowLook& look) override;
    float scale() override { return scale_; }
    void showWindow() override;
    PixelPoint windowPosition() override;
    void moveWindow(PixelPoint topLeft) override;
    void minimiseWindow() override;
    void restoreWindow() override;
    bool isMinimised() override { return minimised_; }
    void invalidate() override { dirty_ = true; }
    void repaintNow() override;
    PixelSize measureText(const Font& font, std::string_view text) override;
    PicturePtr decodePicture(std::span<const unsigned char> bytes) override;
    void runEventLoop(Form& form) override;
    void showReport(std::string_view title, std::string_view text) override;

private:
    void handle(const SDL_Event& event);
    void draw();
    SDL_Surface* backdropFor(SDL_Surface* target);
    void drawLabels(SDL_Surface* target);

    // Text, in valid UTF-8, in runs of one face each.
    struct TextRun {
        TTF_Font* face;
        std::string text;
    };
    void drawText(SDL_Surface* target, const Font& font, std::string_view text, SDL_Color colour, PixelPoint at);
    int textWidth(const Font& font, std::string_view text);
    std::vector<TextRun> runsOf(const Font& font, std::string_view text);
    TTF_Font* faceFor(const Font& font, char32_t missing = 0);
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
    std::span<const unsigned char> fontFileBytes(const std::string& file);

    SDL_Window* window_ = nullptr;
    float scale_ = 1.0f;
    Colour backColour_ = 0;
    Form* form_ = nullptr;  // known once the event loop runs
    bool shown_ = false;
    bool minimised_ = false;
    bool dirty_ = true;

    // The back colour with the form's picture on it, kept with that picture.
    PicturePtr backdropPicture_;
    SDL_Surface* backdrop_ = nullptr;

    // The first picture, decoded early, until it is asked for.
    std::span<const unsigned char> firstPictureBytes_;
    PicturePtr firstPicture_;

    // Face name, pixel size, weight, italic, underline, strikethrough, and the
    // character looked for (0 for the font's own face).
    using FaceKey = std::tuple<std::string, int, int, bool, bool, bool, char32_t>;
    static FaceKey faceKey(const Font& font, char32_t missing = 0);
    std::map<FaceKey, TTF_Font*> faces_;
    // Face name, weight, italic, and the character looked for.
    using MatchKey = std::tuple<std::string, int, bool, char32_t>;
    std::map<MatchKey, FaceMatch> matches_;
    // Widths of texts already measured, by font.
    std::map<std::pair<FaceKey, std::string>, int> widths_;
    // File, index in it, pixel size, style: the faces opened, owned here.
    using OpenFaceKey = std::tuple<std::string, int, int, int>;
    std::map<OpenFaceKey, TTF_Font*> openFaces_;
    // The font files those faces read, mapped into memory, by file.
    std::map<std::string, std::span<const unsigned char>> fontFiles_;
};

}  // namespace platform
