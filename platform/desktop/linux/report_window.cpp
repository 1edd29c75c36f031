#include "platform/desktop/linux/report_window.h"

#include <SDL_syswm.h>

#include <optional>

#include "platform/desktop/linux/frames/focus_drawing.h"

namespace platform {

namespace {

// The launcher's own look: its window's colour, white text, and the button's
// caption in the yellow of the window's captions.
constexpr Colour kText = 0xFFFFFF;
constexpr Colour kButton = 0x00FFFF;

// The work area of the display the box goes on; the whole display where the
// window system does not tell.
SDL_Rect workArea(SDL_Window* owner) {
    const int display = owner != nullptr ? std::max(SDL_GetWindowDisplayIndex(owner), 0) : 0;
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(display, &area) != 0 && SDL_GetDisplayBounds(display, &area) != 0) area = {0, 0, 640, 480};
    return area;
}

// What the window system is told before the box is first shown: it is not to
// be resized or maximised (nor minimised, over the main window), and over the
// main window it is a dialog modal to it (SDL names only its transience).
void describeToWindowSystem(SDL_Window* report, bool overMain) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(report, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    const ::Window window = info.info.x11.window;
    // The Motif hints' functions: move and close, and minimise where it stands alone.
    constexpr long kFunctions = 1, kMove = 4, kMinimise = 8, kClose = 32;
    const long motif[5] = {kFunctions, kMove | kClose | (overMain ? 0 : kMinimise), 0, 0, 0};
    const Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    if (!overMain) return;
    const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    const Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&modal), 1);
}

void fill(SDL_Surface* target, const SDL_Rect& box, Colour colour) {
    SDL_FillRect(target, &box, SDL_MapRGB(target->format, static_cast<Uint8>(red(colour)), static_cast<Uint8>(green(colour)),
                                          static_cast<Uint8>(blue(colour))));
}

}  // namespace

Font reportFont() {
    Font font;
    font.sizePoints = 9.75f;
    return font;
}

ReportWindow::ReportWindow(SdlText& text, SDL_Window* owner, float scale, Colour backColour, const std::string& title,
                           const std::string& message)
    : text_(text), backColour_(backColour) {
    const SDL_Rect area = workArea(owner);
    layout_ = layoutReport(message, reportFont(), scale, {area.w, area.h},
                           [this](const Font& font, std::string_view line) { return text_.measure(font, line); });
    PixelBox over{{area.x, area.y}, {area.w, area.h}};
    if (owner != nullptr) {
        SDL_GetWindowPosition(owner, &over.corner.x, &over.corner.y);
        SDL_GetWindowSize(owner, &over.size.width, &over.size.height);
    }
    const PixelPoint place = reportPlace(over, {{area.x, area.y}, {area.w, area.h}}, layout_.size, scale);
    // A dialog where it has a window to stand over; otherwise a window of its own.
    if (owner != nullptr) SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "_NET_WM_WINDOW_TYPE_DIALOG");
    window_ = SDL_CreateWindow(title.c_str(), place.x, place.y, layout_.size.width, layout_.size.height, SDL_WINDOW_HIDDEN);
    SDL_SetHint(SDL_HINT_X11_WINDOW_TYPE, "");
    if (window_ == nullptr) return;
    id_ = SDL_GetWindowID(window_);
    if (owner != nullptr) SDL_SetWindowModalFor(window_, owner);
    describeToWindowSystem(window_, owner != nullptr);
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    draw();
}

ReportWindow::~ReportWindow() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
}

bool ReportWindow::onButton(int x, int y) const {
    const PixelBox& b = layout_.button;
    return x >= b.corner.x && y >= b.corner.y && x < b.corner.x + b.size.width && y < b.corner.y + b.size.height;
}

void ReportWindow::handle(const SDL_Event& event, SeenPresses& presses) {
    switch (event.type) {
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (!presses.pressed(static_cast<SeenPresses::Key>(key)) || event.key.repeat != 0) return;
            // A shortcut of the desktop's (Alt+F4 among them) stays the desktop's.
            if ((event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return;
            if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE) closed_ = true;
            return;
        }
        case SDL_KEYUP: presses.released(static_cast<SeenPresses::Key>(event.key.keysym.sym)); return;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT) pressedOnButton_ = onButton(event.button.x, event.button.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT) return;
            if (pressedOnButton_ && onButton(event.button.x, event.button.y)) closed_ = true;
            pressedOnButton_ = false;
            return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: closed_ = true; return;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: draw(); return;
                default: return;
            }
        default: return;
    }
}

void ReportWindow::draw() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    fill(target, {0, 0, target->w, target->h}, backColour_);
    const int lineHeight = layout_.lineHeight;
    PixelPoint at = layout_.textAt;
    for (const std::string& line : layout_.lines) {
        text_.drawInBox(target, {at.x, at.y, target->w - at.x, lineHeight}, layout_.font, kText, line, false, Alignment::Left);
        at.y += lineHeight;
    }
    // The button: framed in the captions' yellow, its caption centred, the
    // focus on it, as it always is.
    const PixelBox& b = layout_.button;
    const int line = std::max(1, static_cast<int>(layout_.font.sizePoints / reportFont().sizePoints + 0.5f));
    fill(target, {b.corner.x, b.corner.y, b.size.width, b.size.height}, kButton);
    fill(target, {b.corner.x + line, b.corner.y + line, b.size.width - 2 * line, b.size.height - 2 * line}, backColour_);
    const PixelSize caption = text_.measure(layout_.font, "OK");
    text_.drawInBox(target,
                    {b.corner.x + (b.size.width - caption.width) / 2, b.corner.y + (b.size.height - caption.height) / 2,
                     caption.width, caption.height},
                    layout_.font, kButton, "OK", false, Alignment::Left);
    const int inset = 3 * line;
    drawFocusRectangle(target,
                       {{b.corner.x + inset, b.corner.y + inset}, {b.size.width - 2 * inset, b.size.height - 2 * inset}});
    SDL_UpdateWindowSurface(window_);
}

}  // namespace platform
