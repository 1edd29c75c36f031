#include "platform/desktop/linux/desktop_backend.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <SDL_image.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_drawing.h"
#include "platform/runtime/screen_fit.h"
#include "platform/runtime/utf8.h"
#include "platform/runtime/loop_wake.h"
#include "platform/desktop/linux/desktop_wake.h"
#include "platform/desktop/linux/display/desktop_startup.h"
#include "platform/desktop/linux/display/session_end.h"
#include "platform/desktop/linux/frames/focus_drawing.h"
#include "platform/desktop/linux/input/controller_looks.h"
#include "platform/desktop/linux/input/x11_keys.h"
#include "platform/desktop/linux/pictures/sdl_picture.h"
#include "platform/desktop/linux/text/no_font_report.h"
#include "platform/desktop/linux/report_window.h"

namespace platform {

namespace {

// How long a restore waits for a minimise just asked for to take effect.
constexpr int kMinimiseWaitMs = 300;

std::optional<FocusKey> focusKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_TAB: return FocusKey::Tab;
        case SDLK_UP: return FocusKey::Up;
        case SDLK_DOWN: return FocusKey::Down;
        case SDLK_LEFT: return FocusKey::Left;
        case SDLK_RIGHT: return FocusKey::Right;
        case SDLK_HOME: return FocusKey::Home;
        case SDLK_END: return FocusKey::End;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return FocusKey::Enter;
        case SDLK_SPACE: return FocusKey::Space;
        default: return std::nullopt;
    }
}

HeldModifiers heldModifiers(Uint16 held) {
    return {(held & KMOD_SHIFT) != 0, (held & KMOD_CTRL) != 0, (held & KMOD_ALT) != 0, (held & KMOD_GUI) != 0};
}

// A screen reader's key listeners, asked about one key.
class ScreenReaderKeys final : public KeyHandOff::Listeners {
public:
    ScreenReaderKeys(DesktopAccessibility* accessibility, const SystemKey& key) : accessibility_(accessibility), key_(key) {}
    bool listening() const override { return accessibility_ != nullptr && accessibility_->listensToKeys(); }
    bool offer() override { return accessibility_->offerKey(key_); }

private:
    DesktopAccessibility* accessibility_;
    const SystemKey& key_;
};

}  // namespace

DesktopBackend::DesktopBackend(std::string programName, std::span<const unsigned char> firstPicture,
                               PixelSize firstPictureShown, std::span<const LabelSettings> labelsShown)
    : programName_(std::move(programName)),
      text_([this](const std::string& what, const std::string& why) { failInBox(what, why); }) {
    DesktopStartup started = startDesktop(programName_, text_, firstPicture, firstPictureShown, labelsShown,
                                          [this](std::string_view what, const std::string& why) { failInBox(what, why); });
    firstPictureBytes_ = firstPicture;
    firstPicture_ = std::move(started.firstPicture);
    scale_ = started.scale;
    backdrop_.builtInPictureFrom(firstPicture, firstPictureShown);
    if (!started.displayOpened) throw NoDisplay{};
}

void DesktopBackend::fail(std::string_view what, const char* why) const {
    std::cerr << programName_ << ": " << what << ": " << why << '\n';
    std::exit(EXIT_FAILURE);
}

// Without text the window shows nothing a player can use; the player is told why.
void DesktopBackend::failInBox(std::string_view what, const std::string& why) const {
    std::cerr << programName_ << ": " << what << ": " << why << '\n';
    // The system's box is as wide as its longest line.
    SDL_Rect screen{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &screen);
    const std::string text =
        wrappedForBox(validUtf8(programName_ + ": " + std::string(what) + ".\n\n" + why), boxColumns(screen.w));
    {
        const ReportBoxWatch endsTheLauncher(shown_ ? window_ : nullptr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, programName_.c_str(), text.c_str(), shown_ ? window_ : nullptr);
    }
    std::exit(EXIT_FAILURE);
}

DesktopBackend::~DesktopBackend() {
    accessibility_.reset();
    accessibilityWatch_.reset();
    inputDevices_.reset();
    childEnds_.reset();
    startingOver();
    for (const auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void DesktopBackend::createWindow(const WindowLook& look) {
    backdrop_.backColourIs(look.backColour);
    reportColour_ = look.backColour;
    title_ = look.title;
    // The work area, which the desktop's panels leave; the whole display where
    // the window system does not tell.
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0) area = {0, 0, 0, 0};
    scale_ = fittingScale(scale_, look.clientSize, {area.w, area.h});
    const PixelSize size = scaled(look.clientSize, scale_);
    const PixelPoint place = firstPlace({area.x, area.y}, {area.w, area.h}, size);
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
    restoreOnceMinimised_ = false;
}

// The window system carries a minimise out in its own time, and SDL restores
// only a window it knows to be minimised. A restore asked for just after a
// minimise waits a moment for it; should it come later still, the window is
// restored as soon as it does.
void DesktopBackend::restoreWindow() {
    minimised_ = false;
    const auto knownMinimised = [this] { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; };
    for (int waited = 0; !knownMinimised() && waited < kMinimiseWaitMs; waited += 5) {
        SDL_PumpEvents();
        if (!knownMinimised()) SDL_Delay(5);
    }
    if (knownMinimised()) {
        SDL_RestoreWindow(window_);
        restoring_ = true;
    } else {
        restoreOnceMinimised_ = true;
    }
}

void DesktopBackend::repaintNow() {
    if (shown_ && form_ != nullptr) draw();
}

PixelSize DesktopBackend::measureText(const Font& font, std::string_view text) {
    return text_.measureAt(font, text, scale_);
}

PicturePtr DesktopBackend::decodePicture(std::span<const unsigned char> bytes, const PictureHeader& header) {
    // The first picture's shown part was decoded beside SDL_Init; one that
    // part cannot be decoded of is decoded whole here.
    if (!firstPictureBytes_.empty() && bytes.data() == firstPictureBytes_.data() && bytes.size() == firstPictureBytes_.size()) {
        firstPictureBytes_ = {};
        if (firstPicture_) {
            backdrop_.builtInPictureIs(firstPicture_.get());
            return std::move(firstPicture_);
        }
    }
    return decodeSdlPicture(bytes, header);
}

void DesktopBackend::runEventLoop(Form& form) {
    form_ = &form;
    // From here on the loop reads SDL's quit event.
    startingOver();
    if (dirty_) draw();
    // Opening the controllers costs start-up time that the first frame need not wait for.
    openGameControllers();
    // Nor does accessibility, which costs nothing until it is on.
    accessibilityWatch_ = AccessibilityWatch::start();
    SDL_Event event;
    while (true) {
        // Screen readers' requests first: an action they asked for may start a program to watch.
        if (accessibility_) {
            accessibility_->serve();
            if (form.ended()) return;
        }
        const std::optional<std::chrono::milliseconds> watchFor = form.watchStarts();
        if (form.ended()) return;
        padFocus_.repeatIfDue(form, SDL_GetTicks64());
        if (dirty_) draw();
        if (!nextEvent(event, watchFor)) continue;
        // A close request from the desktop ends the program as EXIT does.
        if (event.type == SDL_QUIT) return;
        handle(event);
        if (form.ended()) return;
        if (dirty_) draw();
    }
}

bool DesktopBackend::nextEvent(SDL_Event& event, std::optional<std::chrono::milliseconds> watchFor) {
    // A watched program's end wakes the loop at once.
    if (watchFor && !childEnds_) childEnds_.emplace();
    const bool endsWake = childEnds_ && childEnds_->waitWhile(watchFor.has_value());
    const std::optional<WakeMilliseconds> forForm =
        untilFormWakes({watchFor, padFocus_.untilRepeat(SDL_GetTicks64()), !controllers_.empty()});
    // The pads are read, and new ones looked for, as the loop wakes.
    if (controllersStarted_) SDL_JoystickUpdate();
    DesktopDeadlines deadlines{forForm};
    // Without a controller the wait wakes for SDL to find one plugged in:
    // nothing of SDL's own tells.
    deadlines.lookingForControllers = controllersStarted_ && controllers_.empty();
    deadlines.deviceChangesSeen = inputDevices_ && inputDevices_->watching();
    if (lastDeviceChange_) deadlines.sinceDeviceChange = SDL_GetTicks64() - *lastDeviceChange_;
    deadlines.startEndsUnseen = watchFor && !endsWake;
    const WakeMilliseconds wait = untilDesktopWakes(deadlines);
    if (!controllers_.empty()) {
        // SDL's own wait would read the pads every millisecond; every frame is
        // soon enough for a hand, at a seventh of the processor time.
        if (SDL_PollEvent(&event) != 0) return true;
        SDL_Delay(static_cast<Uint32>(wait));
        SDL_JoystickUpdate();
        return SDL_PollEvent(&event) != 0;
    }
    return SDL_WaitEventTimeout(&event, static_cast<int>(wait)) != 0;
}

void DesktopBackend::openGameControllers() {
    // The south button activates on every pad, where Nintendo's print B.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // The loop reads the pads itself: SDL's own reading, as its events are
    // pumped, would also wake its wait every 3 s to look for new ones.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    // Each controller plugged in, now or later, arrives as a device added.
    controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (controllersStarted_) inputDevices_.emplace();
}

// SDL hands over each X event just before the events it makes of it: a key's
// verdict holds for the key event that follows, and any other X event ends it.
void DesktopBackend::systemEvent(const SDL_SysWMmsg& message) {
    lastKey_.reset();
    const std::optional<SystemKey> key = systemKeyOf(message);
    if (!key) return;
    if (!key->press) heldKeyReleased(key->keycode);
    ScreenReaderKeys listeners(accessibility_.get(), *key);
    const bool acts = key->press ? keyHandOff_.pressed(key->keycode, listeners)
                                 : keyHandOff_.released(key->keycode, listeners);
    lastKey_ = LastKey{key->press, acts};
}

bool DesktopBackend::keyActs(bool press) {
    const std::optional<LastKey> last = std::exchange(lastKey_, std::nullopt);
    return !last || last->press != press || last->acts;
}

void DesktopBackend::key(const SDL_KeyboardEvent& event) {
    const auto key = static_cast<SeenPresses::Key>(event.keysym.sym);
    if (event.type == SDL_KEYUP) {
        presses_.released(key);
        std::erase_if(heldAtFocus_, [key](const auto& held) { return held.second == key; });
        stopWatchingHeldKeysWhenNoneIsDown();
        return;
    }
    if (!presses_.pressed(key)) return;
    if (const std::optional<FocusKey> focusKey = focusKeyOf(event.keysym.sym))
        pressKey(*form_, *focusKey, heldModifiers(event.keysym.mod), event.repeat != 0);
}

void DesktopBackend::controller(const SDL_Event& event) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
                controllers_.emplace(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)), pad);
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (const auto found = controllers_.find(event.cdevice.which); found != controllers_.end()) {
                SDL_GameControllerClose(found->second);
                controllers_.erase(found);
            }
            // What it held is let go.
            padInput_ = {};
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
            switch (event.cbutton.button) {
                case SDL_CONTROLLER_BUTTON_A:
                    if (down) padFocus_.southPressed(*form_);
                    return;
                case SDL_CONTROLLER_BUTTON_DPAD_UP: padInput_.up = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_DOWN: padInput_.down = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_LEFT: padInput_.left = down; break;
                case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: padInput_.right = down; break;
                default: return;
            }
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) padInput_.stickX = event.caxis.value;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) padInput_.stickY = event.caxis.value;
            else return;
            break;
        default: return;
    }
    padFocus_.hold(*form_, padInput_, SDL_GetTicks64());
}

void DesktopBackend::handle(const SDL_Event& event) {
    if (childEnds_ && event.type == childEnds_->wakeEvent()) {
        childEnds_->woken();
        return;
    }
    if (inputDevices_ && event.type == inputDevices_->wakeEvent()) {
        if (inputDevices_->changed()) lastDeviceChange_ = SDL_GetTicks64();
        return;
    }
    if (accessibilityWatch_ && event.type == accessibilityWatch_->wakeEvent()) {
        accessibilityAnswered();
        return;
    }
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const MouseButton button = event.button.button == SDL_BUTTON_LEFT    ? vbLeftButton
                                       : event.button.button == SDL_BUTTON_RIGHT ? vbRightButton
                                       : event.button.button == SDL_BUTTON_MIDDLE ? vbMiddleButton
                                                                                  : MouseButton{};
            if (button == MouseButton{}) return;
            const PointerEvent pointer{button, shiftMask(heldModifiers(static_cast<Uint16>(SDL_GetModState()))),
                                       {event.button.x, event.button.y}, event.button.clicks};
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                form_->pointerPressed(pointer);
            } else {
                form_->pointerReleased(pointer);
            }
            return;
        }
        case SDL_SYSWMEVENT:
            if (event.syswm.msg != nullptr) systemEvent(*event.syswm.msg);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (keyActs(event.type == SDL_KEYDOWN)) key(event.key);
            return;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERAXISMOTION: controller(event); return;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (restoreOnceMinimised_) {
                        restoreOnceMinimised_ = false;
                        SDL_RestoreWindow(window_);
                        return;
                    }
                    minimised_ = true;
                    return;
                case SDL_WINDOWEVENT_RESTORED:
                    minimised_ = false;
                    dirty_ = true;
                    return;
                case SDL_WINDOWEVENT_EXPOSED: restoring_ = false; [[fallthrough]];
                case SDL_WINDOWEVENT_SHOWN: dirty_ = true; return;
                // A new image, drawn whole.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    wholeFrameDue_ = true;
                    dirty_ = true;
                    return;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focusGained();
                    if (accessibilityWatch_) accessibilityWatch_->askAgain();
                    [[fallthrough]];
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                        presses_.focusLost();
                        forgetHeldKeys();
                        keyHandOff_.forget();
                    }
                    if (accessibility_) accessibility_->windowFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    return;
                default: return;
            }
        default: return;
    }
}

void DesktopBackend::accessibilityAnswered() {
    const AccessibilityWatch::Answer answer = accessibilityWatch_->answer();
    if (answer == AccessibilityWatch::Answer::On && form_ != nullptr)
        accessibility_ = DesktopAccessibility::start(*form_, window_, programName_, title_,
                                                     accessibilityWatch_->accessibilityBus());
    // Its thread has ended: nothing more will come.
    if (answer == AccessibilityWatch::Answer::On || answer == AccessibilityWatch::Answer::Never) accessibilityWatch_.reset();
}

// A restored window comes back unpainted, in the window system's own time, and
// nothing is drawn while a report box is up: the window is drawn once it is
// back (or a moment has passed), so the box never stands over a black window.
void DesktopBackend::drawOnceRestored() {
    const Uint64 until = SDL_GetTicks64() + kMinimiseWaitMs;
    while (restoring_ && SDL_GetTicks64() < until) {
        SDL_PumpEvents();
        SDL_Event events[32];
        const int count = SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < count; ++i) {
            if (events[i].window.event == SDL_WINDOWEVENT_EXPOSED) restoring_ = false;
        }
        if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0) restoring_ = true;
        if (restoring_) SDL_Delay(5);
    }
    restoring_ = false;
    draw();
}

void DesktopBackend::showReport(std::string_view title, std::string_view text) {
    std::cerr << title << ": " << text << '\n';
    if (shown_ && form_ != nullptr && (restoring_ || dirty_)) drawOnceRestored();
    ReportWindow report(text_, shown_ ? window_ : nullptr, scale_, reportColour_, validUtf8(title), validUtf8(text));
    if (report.failed()) {
        // Without a window of its own, the system's box says it.
        const ReportBoxWatch endsTheLauncher(shown_ ? window_ : nullptr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, validUtf8(title).c_str(), validUtf8(text).c_str(),
                                 shown_ ? window_ : nullptr);
    } else {
        if (accessibility_) {
            const ReportLayout& layout = report.layout();
            const int lines = layout.lineHeight * static_cast<int>(layout.lines.size());
            accessibility_->reportShown(report.window(), validUtf8(title), validUtf8(text));
            accessibility_->reportLaidOut({layout.textAt.x, layout.textAt.y, layout.size.width - 2 * layout.textAt.x, lines},
                                          {layout.button.corner.x, layout.button.corner.y, layout.button.size.width,
                                           layout.button.size.height});
        }
        runUnderReport(report);
        if (accessibility_) accessibility_->reportClosed();
    }
    // What a pad did while the report was up is no press.
    SDL_FlushEvent(SDL_CONTROLLERBUTTONDOWN);
    dirty_ = true;
    // The accessibility watch's answer, if it came while the report was up.
    if (accessibilityWatch_) accessibilityAnswered();
}

// The loop while a report is up: the main window is drawn as it needs, screen
// readers are answered (their presses refused), the session's end and the
// desktop's close for the main window end the launcher; the main window takes
// no click or key. Started programs are not settled meanwhile: what failed
// comes in the next report.
void DesktopBackend::runUnderReport(ReportWindow& report) {
    const Uint32 reportId = report.id();
    const Uint32 mainId = window_ != nullptr ? SDL_GetWindowID(window_) : 0;
    SDL_Event event;
    while (!report.closed()) {
        if (accessibility_) {
            accessibility_->serve();
            if (accessibility_->takeReportDismissal()) report.close();
            if (report.closed()) break;
        }
        if (dirty_ && shown_ && form_ != nullptr) draw();
        if (SDL_WaitEventTimeout(&event, static_cast<int>(kLongestWait)) == 0) continue;
        switch (event.type) {
            case SDL_QUIT: endUnderReport();
            // A screen reader hears the report's keys first, as the main window's.
            case SDL_SYSWMEVENT:
                if (event.syswm.msg != nullptr) systemEvent(*event.syswm.msg);
                continue;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                if (!keyActs(event.type == SDL_KEYDOWN)) continue;
                [[fallthrough]];
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Each of these names its window in the same place.
                if (event.key.windowID == reportId) report.handle(event, presses_);
                continue;
            case SDL_WINDOWEVENT: {
                const Uint8 change = event.window.event;
                if (change == SDL_WINDOWEVENT_FOCUS_GAINED) focusGained();
                if (change == SDL_WINDOWEVENT_FOCUS_LOST) {
                    presses_.focusLost();
                    forgetHeldKeys();
                    keyHandOff_.forget();
                }
                if (event.window.windowID == reportId) {
                    if (accessibility_ && (change == SDL_WINDOWEVENT_FOCUS_GAINED || change == SDL_WINDOWEVENT_FOCUS_LOST))
                        accessibility_->reportFocused(change == SDL_WINDOWEVENT_FOCUS_GAINED);
                    report.handle(event, presses_);
                } else if (event.window.windowID == mainId) {
                    // The desktop's close of the main window ends the launcher, as ever.
                    if (change == SDL_WINDOWEVENT_CLOSE) endUnderReport();
                    if (change != SDL_WINDOWEVENT_FOCUS_GAINED || accessibility_) handle(event);
                }
                continue;
            }
            default:
                // A pad does nothing here; its coming and going is still seen.
                if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
                    (inputDevices_ && event.type == inputDevices_->wakeEvent()))
                    handle(event);
                continue;
        }
    }
}

void DesktopBackend::endUnderReport() {
    std::fflush(nullptr);
    ::_exit(kEndedStatus);
}

// A window of the launcher has the focus: the keys already down then are no
// presses of its (seen_presses.h).
void DesktopBackend::focusGained() {
    std::vector<SeenPresses::Key> held;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window_ != nullptr && SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        char down[32] = {};
        XQueryKeymap(display, down);
        for (const auto& [sym, key] : {std::pair{XK_Return, SDLK_RETURN}, std::pair{XK_KP_Enter, SDLK_KP_ENTER},
                                       std::pair{XK_space, SDLK_SPACE}, std::pair{XK_Escape, SDLK_ESCAPE},
                                       std::pair{XK_Tab, SDLK_TAB}, std::pair{XK_Up, SDLK_UP}, std::pair{XK_Down, SDLK_DOWN},
                                       std::pair{XK_Left, SDLK_LEFT}, std::pair{XK_Right, SDLK_RIGHT},
                                       std::pair{XK_Home, SDLK_HOME}, std::pair{XK_End, SDLK_END}}) {
            const KeyCode code = XKeysymToKeycode(display, static_cast<KeySym>(sym));
            if (code != 0 && (down[code / 8] & (1 << (code % 8))) != 0) {
                held.push_back(static_cast<SeenPresses::Key>(key));
                heldAtFocus_[code] = static_cast<SeenPresses::Key>(key);
            }
        }
    }
    presses_.focusGained(held);
    if (!heldAtFocus_.empty() && !watchingHeldKeys_) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
        watchingHeldKeys_ = true;
    }
}

void DesktopBackend::heldKeyReleased(unsigned keycode) {
    const auto held = heldAtFocus_.find(keycode);
    if (held == heldAtFocus_.end()) return;
    presses_.released(held->second);
    heldAtFocus_.erase(held);
    stopWatchingHeldKeysWhenNoneIsDown();
}

void DesktopBackend::forgetHeldKeys() {
    heldAtFocus_.clear();
    stopWatchingHeldKeysWhenNoneIsDown();
}

// The X events stay on while a screen reader listens to keys.
void DesktopBackend::stopWatchingHeldKeysWhenNoneIsDown() {
    if (!watchingHeldKeys_ || !heldAtFocus_.empty()) return;
    watchingHeldKeys_ = false;
    if (!(accessibility_ && accessibility_->listensToKeys())) SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
}

void DesktopBackend::accessibleChange(AccessibleChange change, const Label* label) {
    if (accessibility_) accessibility_->changed(change, label);
}

void DesktopBackend::draw() {
    dirty_ = false;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    if (isNewFrame(*target)) {
        backdrop_.drawWhole(*target, form_->Picture(), scale_);
        underLabels_.reset(*target);
    } else {
        underLabels_.restore(*target);
    }
    drawLabels(target);
    if (const Label* focused = form_->drawnFocus()) {
        const PixelBox box = boxOf(*focused, scale_);
        // Its dots lie just outside the box.
        underLabels_.keep(*target, {box.corner.x - 1, box.corner.y - 1, box.size.width + 2, box.size.height + 2});
        drawFocusRectangle(target, box);
    }
    SDL_UpdateWindowSurface(window_);
}

// The image keeps what the last frame drew: outside the labels' and the
// focus's places (kept before the first drawing there) it is the backdrop. A
// new image, or a new picture, is drawn whole.
bool DesktopBackend::isNewFrame(const SDL_Surface& target) {
    const PixelSize size{target.w, target.h};
    if (!wholeFrameDue_ && form_->Picture() == framePicture_ && target.pixels == framePixels_ && size == frameSize_)
        return false;
    wholeFrameDue_ = false;
    framePicture_ = form_->Picture();
    framePixels_ = target.pixels;
    frameSize_ = size;
    return true;
}

void DesktopBackend::drawLabels(SDL_Surface* target) {
    forEachLabelToDraw(*form_, {target->w, target->h}, scale_, [&](const LabelToDraw& drawn) {
        const SDL_Rect box{drawn.box.corner.x, drawn.box.corner.y, drawn.box.size.width, drawn.box.size.height};
        underLabels_.keep(*target, box);
        const Label& label = drawn.label;
        text_.drawInBox(target, box, drawn.font, label.ForeColor(), label.Caption(), !label.autoSize(), label.alignment());
    });
}

}  // namespace platform
