#include "platform/sdl/desktop_backend.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>
#include <thread>
#include <utility>

#include <SDL_image.h>
#include <fontconfig/fontconfig.h>

#include "platform/runtime/form.h"
#include "platform/runtime/screen_fit.h"
#include "platform/sdl/desktop_scale.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/runtime/text_wrap.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

[[noreturn]] void fail(std::string_view what, const char* why) {
    std::cerr << "~OXRProgMan: " << what << ": " << why << '\n';
    std::exit(EXIT_FAILURE);
}

// An environment variable set while this lasts, then put back as it was: the
// programs the launcher starts get the environment it was given.
class EnvironmentOverride {
public:
    EnvironmentOverride(const char* name, const char* value) : name_(name) {
        if (const char* previous = std::getenv(name)) previous_ = previous;
        ::setenv(name, value, 1);
    }
    ~EnvironmentOverride() {
        if (previous_) {
            ::setenv(name_, previous_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvironmentOverride(const EnvironmentOverride&) = delete;
    EnvironmentOverride& operator=(const EnvironmentOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> previous_;
};

int runWidth(TTF_Font* font, const std::string& run) {
    int width = 0, height = 0;
    if (TTF_SizeUTF8(font, run.c_str(), &width, &height) != 0) return 0;
    return width;
}

}  // namespace

DesktopBackend::DesktopBackend(std::span<const unsigned char> firstPicture) {
    // Software drawing: the GPU paths cost several times the start-up time and
    // memory for one still picture with some text.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Releases outside the window still arrive, to end a drag there.
    SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "1");
    // The click that activates the window counts too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // A launcher has no business keeping the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // Two quick clicks on neighbouring labels are two clicks, not a double-click.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    int initialised = 0;
    {
        // Nothing here reads typed text, so the window system's compose table,
        // whose parsing takes most of SDL_Init's time, is left unread. With no
        // session bus named, D-Bus would fork a helper to look for one, for
        // input methods and screen savers this window never uses: it is told
        // there is none, and nothing forks beside the threads below.
        const EnvironmentOverride noComposeTable("XCOMPOSEFILE", "/dev/null");
        std::optional<EnvironmentOverride> noBusSearch;
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            noBusSearch.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        }
        // Fontconfig's set-up, the first picture's decoding and the reading of
        // the desktop's scale take as long as SDL_Init and need nothing from
        // it, so they run beside it. The threads end here, before the
        // environment is put back.
        std::thread fontSetUp([] { FcInit(); });
        std::thread firstPictureDecoding([this, firstPicture] { firstPicture_ = decodeSdlPicture(firstPicture); });
        std::thread scaleReading([this] { scale_ = readDesktopScale(); });
        firstPictureBytes_ = firstPicture;
        initialised = SDL_Init(SDL_INIT_VIDEO);
        fontSetUp.join();
        firstPictureDecoding.join();
        scaleReading.join();
    }
    if (initialised != 0) fail("cannot open the display", SDL_GetError());
    if (TTF_Init() != 0) fail("cannot start the text renderer", TTF_GetError());
}

DesktopBackend::~DesktopBackend() {
    for (const auto& [key, face] : openFaces_) TTF_CloseFont(face);
    for (const auto& [file, bytes] : fontFiles_) {
        if (!bytes.empty()) ::munmap(const_cast<unsigned char*>(bytes.data()), bytes.size());
    }
    SDL_FreeSurface(backdrop_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
    FcFini();
}

void DesktopBackend::createWindow(const WindowLook& look) {
    backColour_ = look.backColour;
    const PixelSize size = scaled(look.clientSize, scale_);
    SDL_Rect screen{0, 0, size.width, size.height};
    SDL_GetDisplayBounds(0, &screen);
    const PixelPoint place = firstPlace({screen.x, screen.y}, {screen.w, screen.h}, size);
    window_ = SDL_CreateWindow(look.title.c_str(), place.x, place.y, size.width, size.height,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) fail("cannot create the window", SDL_GetError());
    if (!look.icon.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(look.icon.data(), static_cast<int>(look.icon.size()));
        if (SDL_Surface* icon = stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
}

void DesktopBackend::showWindow() {
    SDL_ShowWindow(window_);
    shown_ = true;
    repaintNow();
}

PixelPoint DesktopBackend::windowPosition() {
    PixelPoint position;
    SDL_GetWindowPosition(window_, &position.x, &position.y);
    return position;
}

// SDL waits for the window system to carry the move out, so the position reads
// back at once.
void DesktopBackend::moveWindow(PixelPoint topLeft) { SDL_SetWindowPosition(window_, topLeft.x, topLeft.y); }

// The window system confirms later; the state is what was asked for meanwhile.
void DesktopBackend::minimiseWindow() {
    SDL_MinimizeWindow(window_);
    minimised_ = true;
}

void DesktopBackend::restoreWindow() {
    SDL_RestoreWindow(window_);
    minimised_ = false;
}

void DesktopBackend::repaintNow() {
    if (shown_ && form_ != nullptr) draw();
}

PixelSize DesktopBackend::measureText(const Font& font, std::string_view text) {
    return {textWidth(font, validUtf8(text)), TTF_FontHeight(faceFor(font))};
}

PicturePtr DesktopBackend::decodePicture(std::span<const unsigned char> bytes) {
    if (!firstPictureBytes_.empty() && bytes.data() == firstPictureBytes_.data() && bytes.size() == firstPictureBytes_.size()) {
        firstPictureBytes_ = {};
        return std::move(firstPicture_);
    }
    return decodeSdlPicture(bytes);
}

void DesktopBackend::runEventLoop(Form& form) {
    form_ = &form;
    draw();
    SDL_Event event;
    while (!form.ended()) {
        if (SDL_WaitEvent(&event) == 0) fail("lost the display", SDL_GetError());
        // A close request from the desktop ends the program as EXIT does.
        if (event.type == SDL_QUIT) return;
        handle(event);
        if (dirty_) draw();
    }
}

void DesktopBackend::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const MouseButton button = event.button.button == SDL_BUTTON_LEFT    ? vbLeftButton
                                       : event.button.button == SDL_BUTTON_RIGHT ? vbRightButton
                                       : event.button.button == SDL_BUTTON_MIDDLE ? vbMiddleButton
                                                                                  : MouseButton{};
            if (button == MouseButton{}) return;
            const SDL_Keymod keys = SDL_GetModState();
            const int shift = ((keys & KMOD_SHIFT) != 0 ? vbShiftMask : 0) | ((keys & KMOD_CTRL) != 0 ? vbCtrlMask : 0) |
                              ((keys & KMOD_ALT) != 0 ? vbAltMask : 0);
            const PointerEvent pointer{button, static_cast<Integer>(shift), {event.button.x, event.button.y},
                                       event.button.clicks};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                form_->pointerPressed(pointer);
            } else {
                form_->pointerReleased(pointer);
            }
            return;
        }
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; return;
                case SDL_WINDOWEVENT_RESTORED:
                    minimised_ = false;
                    dirty_ = true;
                    return;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN: dirty_ = true; return;
                default: return;
            }
        default: return;
    }
}

void DesktopBackend::showReport(std::string_view title, std::string_view text) {
    std::cerr << title << ": " << text << '\n';
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, validUtf8(title).c_str(), validUtf8(text).c_str(),
                             shown_ ? window_ : nullptr);
    // The box is modal: clicks made on the window while it was up are dropped.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    // The box stood over the window.
    dirty_ = true;
}

void DesktopBackend::draw() {
    dirty_ = false;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    if (SDL_Surface* backdrop = backdropFor(target)) {
        if (backdrop->w == target->w && backdrop->h == target->h) {
            SDL_BlitSurface(backdrop, nullptr, target, nullptr);
        } else if (SDL_SoftStretchLinear(backdrop, nullptr, target, nullptr) != 0) {
            // Bilinear where the format allows it (32 bits a pixel, as X gives).
            SDL_BlitScaled(backdrop, nullptr, target, nullptr);
        }
    }
    drawLabels(target);
    SDL_UpdateWindowSurface(window_);
}

// Composed once per picture in the window's own format: later frames copy it in
// one plain blit, and only the part the window shows is ever converted. On a
// scaled desktop it is kept at 96 dots per inch, a quarter of the memory at
// scale 2, and each frame enlarges it smoothly.
SDL_Surface* DesktopBackend::backdropFor(SDL_Surface* target) {
    const PicturePtr& picture = form_->Picture();
    if (backdrop_ != nullptr && picture == backdropPicture_) return backdrop_;
    SDL_FreeSurface(backdrop_);
    backdropPicture_ = picture;
    const int width = static_cast<int>(std::lround(static_cast<float>(target->w) / scale_));
    const int height = static_cast<int>(std::lround(static_cast<float>(target->h) / scale_));
    backdrop_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, target->format->BitsPerPixel, target->format->format);
    if (backdrop_ == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(backdrop_, SDL_BLENDMODE_NONE);
    SDL_FillRect(backdrop_, nullptr, SDL_MapRGB(backdrop_->format, static_cast<Uint8>(red(backColour_)),
                                                static_cast<Uint8>(green(backColour_)), static_cast<Uint8>(blue(backColour_))));
    // Every picture the form holds came from decodePicture. One with
    // transparency shows the back colour through it.
    if (picture) SDL_BlitSurface(static_cast<const SdlPicture&>(*picture).surface(), nullptr, backdrop_, nullptr);
    return backdrop_;
}

void DesktopBackend::drawLabels(SDL_Surface* target) {
    const SDL_Rect window{0, 0, target->w, target->h};
    for (const Label* label : form_->labels()) {
        if (!label->Visible()) continue;
        // Labels past the window's edge, as a long list of programs makes, would
        // be clipped away whole: they are neither measured nor rendered.
        const PixelPoint corner{toPixels(label->Left(), scale_), toPixels(label->Top(), scale_)};
        if (corner.x >= window.w || corner.y >= window.h) continue;
        const SDL_Rect box{corner.x, corner.y, toPixels(label->Width(), scale_), toPixels(label->Height(), scale_)};
        if (SDL_HasIntersection(&box, &window) == SDL_FALSE) continue;
        // Text on a scaled desktop is rendered at the larger size, not enlarged.
        Font font = label->font();
        font.sizePoints *= scale_;
        const Colour fore = label->ForeColor();
        const SDL_Color colour{static_cast<Uint8>(red(fore)), static_cast<Uint8>(green(fore)), static_cast<Uint8>(blue(fore)),
                               SDL_ALPHA_OPAQUE};
        const std::string caption = validUtf8(label->Caption());
        SDL_SetClipRect(target, &box);
        if (label->autoSize()) {
            drawText(target, font, caption, colour, {box.x, box.y});
        } else {
            const auto measure = [&](std::string_view line) { return textWidth(font, line); };
            int y = box.y;
            for (const std::string_view line : wrapWords(caption, box.w, measure)) {
                const int spare = box.w - textWidth(font, line);
                const int x = label->alignment() == Alignment::Centre  ? box.x + spare / 2
                              : label->alignment() == Alignment::Right ? box.x + spare
                                                                       : box.x;
                drawText(target, font, line, colour, {x, y});
                y += TTF_FontHeight(faceFor(font));
            }
        }
    }
    SDL_SetClipRect(target, nullptr);
}

void DesktopBackend::drawText(SDL_Surface* target, const Font& font, std::string_view text, SDL_Color colour,
                              PixelPoint at) {
    const int baseline = at.y + TTF_FontAscent(faceFor(font));
    for (const TextRun& run : runsOf(font, text)) {
        if (SDL_Surface* rendered = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), colour)) {
            SDL_Rect place{at.x, baseline - TTF_FontAscent(run.face), rendered->w, rendered->h};
            SDL_BlitSurface(rendered, nullptr, target, &place);
            SDL_FreeSurface(rendered);
        }
        at.x += runWidth(run.face, run.text);
    }
}

// Shaping text is the costliest part of measuring it, and the same captions
// and lines are measured again at every label made and every frame drawn.
int DesktopBackend::textWidth(const Font& font, std::string_view text) {
    std::pair<FaceKey, std::string> key{faceKey(font), std::string(text)};
    if (const auto found = widths_.find(key); found != widths_.end()) return found->second;
    int width = 0;
    for (const TextRun& run : runsOf(font, text)) width += runWidth(run.face, run.text);
    widths_.emplace(std::move(key), width);
    return width;
}

// A file name may hold characters the label's face lacks; each of those comes
// from another face, as a desktop's text fields do.
std::vector<DesktopBackend::TextRun> DesktopBackend::runsOf(const Font& font, std::string_view text) {
    TTF_Font* primary = faceFor(font);
    std::vector<TextRun> runs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t start = i;
        const char32_t codePoint = decodeUtf8(text, i);
        TTF_Font* face = TTF_GlyphIsProvided32(primary, codePoint) != 0 ? primary : faceFor(font, codePoint);
        if (runs.empty() || runs.back().face != face) runs.push_back({face, {}});
        runs.back().text += text.substr(start, i - start);
    }
    return runs;
}

// The face for a label's font, or for one character the font's own face lacks
// (its own face again when no face has it).
TTF_Font* DesktopBackend::faceFor(const Font& font, char32_t missing) {
    const FaceKey key = faceKey(font, missing);
    if (const auto found = faces_.find(key); found != faces_.end()) return found->second;

    const FaceMatch& match = matchFor(font, missing);
    TTF_Font* face = nullptr;
    if (match.lacksCharacter) {
        face = faceFor(font);
    } else if (!match.file.empty()) {
        int style = TTF_STYLE_NORMAL;
        if (match.madeUpBold) style |= TTF_STYLE_BOLD;
        if (match.madeUpItalic) style |= TTF_STYLE_ITALIC;
        if (font.underline) style |= TTF_STYLE_UNDERLINE;
        if (font.strikethrough) style |= TTF_STYLE_STRIKETHROUGH;
        face = openFace(match.file, match.index, pixelsForPoints(font.sizePoints), style);
    }
    if (face == nullptr) fail("no font for " + font.face, TTF_GetError());
    faces_.emplace(key, face);
    return face;
}

DesktopBackend::FaceKey DesktopBackend::faceKey(const Font& font, char32_t missing) {
    return {font.face, pixelsForPoints(font.sizePoints), font.weight, font.italic, font.underline, font.strikethrough, missing};
}

// Asking fontconfig costs more than opening the face it names, and its answer
// is the same for every size: each face name, weight and slant is asked once.
const DesktopBackend::FaceMatch& DesktopBackend::matchFor(const Font& font, char32_t missing) {
    const MatchKey key{font.face, font.weight, font.italic, missing};
    if (const auto found = matches_.find(key); found != matches_.end()) return found->second;

    // The Windows interface face is rarely installed; its successor and Arial
    // come next, and fontconfig maps Arial to a face of the same metrics.
    FcPattern* pattern = FcPatternCreate();
    for (const char* family : {font.face.c_str(), "Microsoft Sans Serif", "Arial"})
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(font.weight));
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (missing != 0) {
        FcCharSet* wanted = FcCharSetCreate();
        FcCharSetAddChar(wanted, missing);
        FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
        FcCharSetDestroy(wanted);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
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
TTF_Font* DesktopBackend::openFace(const std::string& file, int index, int pixels, int style) {
    const OpenFaceKey key{file, index, pixels, style};
    if (const auto found = openFaces_.find(key); found != openFaces_.end()) return found->second;
    const std::span<const unsigned char> bytes = fontFileBytes(file);
    TTF_Font* face = bytes.empty() ? TTF_OpenFontIndex(file.c_str(), pixels, index)
                                   : TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                                         pixels, index);
    if (face == nullptr) return nullptr;
    TTF_SetFontStyle(face, style);
    openFaces_.emplace(key, face);
    return face;
}

// A font file is mapped into memory once and read from there by every face
// opened from it: read through a file stream, each table and each glyph cost a
// seek and a read of their own. Empty when the file cannot be mapped.
std::span<const unsigned char> DesktopBackend::fontFileBytes(const std::string& file) {
    if (const auto found = fontFiles_.find(file); found != fontFiles_.end()) return found->second;
    std::span<const unsigned char> bytes;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st{};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= std::numeric_limits<int>::max()) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) bytes = {static_cast<const unsigned char*>(mapped), size};
    }
    if (fd >= 0) ::close(fd);
    fontFiles_.emplace(file, bytes);
    return bytes;
}

}  // namespace platform
