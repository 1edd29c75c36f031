#include "platform/sdl/desktop_backend.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>

#include <SDL_image.h>

#include "platform/runtime/form.h"
#include "platform/sdl/sdl_picture.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

// How often the loop looks at the programs in their grace period: a failure
// shows this soon after it happens, and the loop wakes only while one is watched.
constexpr std::chrono::milliseconds kStartLookInterval{20};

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

}  // namespace

DesktopBackend::DesktopBackend(std::string programName, std::span<const unsigned char> firstPicture)
    : programName_(std::move(programName)),
      text_([this](const std::string& what, const std::string& why) { failInBox(what, why); }) {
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
        // Fontconfig's set-up and the first picture's decoding take as long as
        // SDL_Init and need nothing from it, so they run beside it. Both threads
        // end here, before the environment is put back.
        std::thread fontSetUp([this] { text_.loadConfiguration(); });
        std::thread firstPictureDecoding([this, firstPicture] { firstPicture_ = decodeSdlPicture(firstPicture); });
        firstPictureBytes_ = firstPicture;
        initialised = SDL_Init(SDL_INIT_VIDEO);
        fontSetUp.join();
        firstPictureDecoding.join();
    }
    if (initialised != 0) fail("cannot open the display", SDL_GetError());
}

void DesktopBackend::fail(std::string_view what, const char* why) const {
    std::cerr << programName_ << ": " << what << ": " << why << '\n';
    std::exit(EXIT_FAILURE);
}

// Without text the window shows nothing a player can use; the player is told why.
void DesktopBackend::failInBox(std::string_view what, const std::string& why) const {
    const std::string line = programName_ + ": " + std::string(what) + ": " + why;
    std::cerr << line << '\n';
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, programName_.c_str(), validUtf8(line).c_str(),
                             shown_ ? window_ : nullptr);
    std::exit(EXIT_FAILURE);
}

DesktopBackend::~DesktopBackend() {
    SDL_FreeSurface(backdrop_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void DesktopBackend::createWindow(const WindowLook& look) {
    backColour_ = look.backColour;
    window_ = SDL_CreateWindow(look.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, look.clientSize.width,
                               look.clientSize.height, SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (window_ == nullptr) fail("cannot create the window", SDL_GetError());
    if (!look.icon.empty()) {
        SDL_RWops* stream = SDL_RWFromConstMem(look.icon.data(), static_cast<int>(look.icon.size()));
        if (SDL_Surface* icon = stream != nullptr ? IMG_Load_RW(stream, 1) : nullptr) {
            SDL_SetWindowIcon(window_, icon);
            SDL_FreeSurface(icon);
        }
    }
}

void DesktopBackend::showWindow(Form& form) {
    form_ = &form;
    SDL_ShowWindow(window_);
    shown_ = true;
    repaintNow();
}

void DesktopBackend::hideWindow() {
    SDL_HideWindow(window_);
    shown_ = false;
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
    return text_.measure(font, text);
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
    if (dirty_) draw();
    SDL_Event event;
    while (true) {
        const std::optional<std::chrono::milliseconds> watchFor = form.watchStarts();
        if (form.ended()) return;
        if (dirty_) draw();
        if (!watchFor) {
            if (SDL_WaitEvent(&event) == 0) fail("lost the display", SDL_GetError());
        } else if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min(*watchFor, kStartLookInterval).count())) == 0) {
            continue;
        }
        // A close request from the desktop ends the program as EXIT does.
        if (event.type == SDL_QUIT) return;
        handle(event);
        if (form.ended()) return;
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
    if (SDL_Surface* backdrop = backdropFor(target)) SDL_BlitSurface(backdrop, nullptr, target, nullptr);
    drawLabels(target);
    SDL_UpdateWindowSurface(window_);
}

// Composed once per picture in the window's own format: later frames copy it in
// one plain blit, and only the part the window shows is ever converted.
SDL_Surface* DesktopBackend::backdropFor(SDL_Surface* target) {
    const PicturePtr& picture = form_->Picture();
    if (backdrop_ != nullptr && picture == backdropPicture_) return backdrop_;
    SDL_FreeSurface(backdrop_);
    backdropPicture_ = picture;
    backdrop_ = SDL_CreateRGBSurfaceWithFormat(0, target->w, target->h, target->format->BitsPerPixel, target->format->format);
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
        const PixelPoint corner{toPixels(label->Left()), toPixels(label->Top())};
        if (corner.x >= window.w || corner.y >= window.h) continue;
        const SDL_Rect box{corner.x, corner.y, toPixels(label->Width()), toPixels(label->Height())};
        if (SDL_HasIntersection(&box, &window) == SDL_FALSE) continue;
        text_.drawInBox(target, box, label->font(), label->ForeColor(), label->Caption(), !label->autoSize(),
                        label->alignment());
    }
}

}  // namespace platform
