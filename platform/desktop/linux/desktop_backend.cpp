#include "platform/desktop/linux/desktop_backend.h"

#include <stdlib.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <thread>
#include <utility>

#include <SDL_image.h>

#include "platform/runtime/focus_keys.h"
#include "platform/runtime/focus_rectangle.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_drawing.h"
#include "platform/runtime/screen_fit.h"
#include "platform/desktop/linux/display/closed_stderr.h"
#include "platform/desktop/linux/input/controller_looks.h"
#include "platform/desktop/linux/input/x11_keys.h"
#include "platform/desktop/linux/display/desktop_scale.h"
#include "platform/desktop/linux/display/display_deadline.h"
#include "platform/desktop/linux/display/display_drivers.h"
#include "platform/desktop/linux/text/no_font_report.h"
#include "platform/desktop/linux/frames/released_copy.h"
#include "platform/desktop/linux/pictures/sdl_jpeg.h"
#include "platform/desktop/linux/pictures/sdl_picture.h"
#include "platform/desktop/linux/display/session_end.h"
#include "platform/desktop/linux/display/x11_late_wake_ups.h"
#include "platform/runtime/utf8.h"

namespace platform {

namespace {

// How long the font set-up may take before the launcher gives up on it: a cold
// scan of a large font collection takes a second or two.
constexpr std::chrono::seconds kFontSetUpTime{5};

// What the font set-up's thread tells the start-up, and what it is told; shared
// with the thread, which may outlive the start-up.
struct FontSetUp {
    std::atomic<bool> initDone{false};
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
};

// How long a restore waits for a minimise just asked for to take effect.
constexpr int kMinimiseWaitMs = 300;

// How often the loop looks at the programs in their grace period: a failure
// shows this soon after it happens, and the loop wakes only while one is watched.
constexpr std::chrono::milliseconds kStartLookInterval{20};

constexpr PadDirections::Milliseconds kPadPoll = 16;
constexpr PadDirections::Milliseconds kLongestWait = 5000;  // an idle loop's one wake-up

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

// The focus, every dot inverted so that it shows on any picture.
void drawFocusRectangle(SDL_Surface* target, const PixelBox& box) {
    const Uint32 invert = target->format->Rmask | target->format->Gmask | target->format->Bmask;
    const int bytes = target->format->BytesPerPixel;
    if (SDL_LockSurface(target) != 0) return;
    forEachFocusDot(box.corner, box.size, {target->w, target->h}, [&](int x, int y) {
        auto* pixel = static_cast<unsigned char*>(target->pixels) + y * target->pitch + x * bytes;
        Uint32 value = 0;
        SDL_memcpy(&value, pixel, static_cast<std::size_t>(bytes));
        value ^= invert;
        SDL_memcpy(pixel, &value, static_cast<std::size_t>(bytes));
    });
    SDL_UnlockSurface(target);
}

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
    chooseDisplayDrivers();
    outliveClosedStderr();
    prepareSessionEnd();  // first: it readies Xlib for threads
    letLateWakeUpsPass();
    int initialised = 0;
    const auto fontSetUpStart = std::chrono::steady_clock::now();
    auto fontSetUp = std::make_shared<FontSetUp>();
    {
        // Nothing here reads typed text, so the window system's compose table,
        // whose parsing takes most of SDL_Init's time, is left unread. With no
        // session bus named, D-Bus would fork a helper to look for one, for
        // input methods and screen savers this window never uses: it is told
        // there is none, and nothing forks beside the threads below. A bus
        // that is named is left alone: D-Bus keeps the first address it reads
        // for the whole run, and screen readers reach the window through it
        // (desktop_accessibility.h).
        const EnvironmentOverride noComposeTable("XCOMPOSEFILE", "/dev/null");
        std::optional<EnvironmentOverride> noBusSearch;
        if (std::getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
            noBusSearch.emplace("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        }
        // Fontconfig's set-up, the first picture's decoding and the reading
        // of the desktop's scale take as long as SDL_Init and need nothing
        // from it, so they run beside it. The threads end here, before the
        // environment is put back. The labels are readied while SDL_Init
        // lasts, and no longer: those left are readied as they are drawn.
        // Fontconfig reads every file it is shown, and one that never gives its
        // bytes holds its thread for ever: that thread is then left behind.
        std::thread fonts([this, labelsShown, fontSetUp] {
            text_.loadConfiguration();
            for (const LabelSettings& label : labelsShown) {
                if (fontSetUp->initDone) break;
                if (label.visible) text_.prepare(label.font, label.caption);
            }
            const std::lock_guard<std::mutex> lock(fontSetUp->mutex);
            fontSetUp->finished = true;
            fontSetUp->changed.notify_all();
        });
        std::thread firstPictureDecoding([this, firstPicture, firstPictureShown] {
            firstPicture_ = decodeJpegTopLeft(firstPicture, firstPictureShown);
        });
        std::thread scaleReading([this] { scale_ = readDesktopScale(); });
        firstPictureBytes_ = firstPicture;
        builtInPictureBytes_ = firstPicture;
        builtInPictureShown_ = firstPictureShown;
        // SDL turns termination and interruption into its quit event as its
        // events start; until the loop reads them, they end the launcher at
        // once instead. (Before, they end it by their default action.)
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        endAtOnceWhileStarting();
        {
            const DisplayDeadline noAnswer(programName_ + ": cannot open a display (" + displaysNamed() +
                                           "): no answer within " + std::to_string(kDisplayAnswerSeconds) + " s\n");
            initialised = SDL_Init(SDL_INIT_VIDEO);
        }
        fontSetUp->initDone = true;
        firstPictureDecoding.join();
        scaleReading.join();
        // Without a display there is nothing to wait for.
        std::unique_lock<std::mutex> lock(fontSetUp->mutex);
        const bool fontsReady = initialised != 0 ? fontSetUp->finished
                                                 : fontSetUp->changed.wait_until(lock, fontSetUpStart + kFontSetUpTime,
                                                                                 [&] { return fontSetUp->finished; });
        lock.unlock();
        if (fontsReady) {
            fonts.join();
        } else {
            // The thread left behind may still change the text's state: it is
            // not touched again, and the launcher ends without unwinding.
            fonts.detach();
            if (initialised != 0) {
                std::cerr << programName_ << ": cannot open a display (" << displaysNamed() << "): " << SDL_GetError()
                          << std::endl;
                std::_Exit(EXIT_FAILURE);
            }
            failInBox("no font to draw text with", fontSetUpTooLong(kFontSetUpTime));
        }
    }
    // What the threads freed stays resident in their heaps unless handed back.
    malloc_trim(0);
    if (initialised != 0) {
        std::cerr << programName_ << ": cannot open a display (" << displaysNamed() << "): " << SDL_GetError() << '\n';
        throw NoDisplay{};
    }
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
    inputDevices_.reset();
    startingOver();
    for (const auto& [id, pad] : controllers_) SDL_GameControllerClose(pad);
    SDL_FreeSurface(ownBackdrop_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void DesktopBackend::createWindow(const WindowLook& look) {
    backColour_ = look.backColour;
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
            builtInPicture_ = firstPicture_.get();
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
    accessibility_ = DesktopAccessibility::start(form, window_, programName_, title_, accessibilityOffForNow_);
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
    // The wait lasts until the next look at a watched start, the repeat of a
    // held direction, or the next look for a controller; at most 5 s.
    std::optional<PadDirections::Milliseconds> wait;
    const auto noLaterThan = [&wait](PadDirections::Milliseconds limit) { wait = std::min(wait.value_or(limit), limit); };
    if (watchFor) noLaterThan(static_cast<PadDirections::Milliseconds>(std::min(*watchFor, kStartLookInterval).count()));
    if (const auto repeat = padFocus_.untilRepeat(SDL_GetTicks64())) noLaterThan(*repeat);
    // The pads are read, and new ones looked for, as the loop wakes.
    if (controllersStarted_) SDL_JoystickUpdate();
    if (!controllers_.empty()) {
        // SDL's own wait would read the pads every millisecond; every frame is
        // soon enough for a hand, at a seventh of the processor time.
        if (SDL_PollEvent(&event) != 0) return true;
        noLaterThan(kPadPoll);
        SDL_Delay(static_cast<Uint32>(*wait));
        SDL_JoystickUpdate();
        return SDL_PollEvent(&event) != 0;
    }
    // Without a controller the wait wakes for SDL to find one plugged in:
    // nothing of SDL's own tells.
    if (controllersStarted_) {
        const bool changesSeen = inputDevices_ && inputDevices_->watching();
        std::optional<LookMilliseconds> sinceChange;
        if (lastDeviceChange_) sinceChange = SDL_GetTicks64() - *lastDeviceChange_;
        if (const auto look = untilControllerLook(changesSeen, sinceChange)) noLaterThan(*look);
    }
    // Never for ever: SDL's wait on X gives up, as if timed out, when the
    // connection was readable and held no event, and an event Xlib has already
    // read while waiting for a reply leaves the connection unreadable.
    noLaterThan(kLongestWait);
    return SDL_WaitEventTimeout(&event, static_cast<int>(*wait)) != 0;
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
    if (inputDevices_ && event.type == inputDevices_->wakeEvent()) {
        if (inputDevices_->changed()) lastDeviceChange_ = SDL_GetTicks64();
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
            if (keyActs(true)) key(event.key);
            return;
        case SDL_KEYUP: keyActs(false); return;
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
                    if (!accessibility_ && accessibilityOffForNow_ && form_ != nullptr)
                        accessibility_ = DesktopAccessibility::start(*form_, window_, programName_, title_,
                                                                     accessibilityOffForNow_);
                    [[fallthrough]];
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) keyHandOff_.forget();
                    if (accessibility_) accessibility_->windowFocused(event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED);
                    return;
                default: return;
            }
        default: return;
    }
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
    {
        const ReportBoxWatch endsTheLauncher(shown_ ? window_ : nullptr);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, validUtf8(title).c_str(), validUtf8(text).c_str(),
                                 shown_ ? window_ : nullptr);
    }
    // The box is modal: clicks made on the window while it was up are dropped.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP);
    SDL_FlushEvents(SDL_KEYDOWN, SDL_KEYUP);
    SDL_FlushEvent(SDL_SYSWMEVENT);
    lastKey_.reset();
    keyHandOff_.forget();
    SDL_FlushEvent(SDL_CONTROLLERBUTTONDOWN);
    if (accessibility_) accessibility_->refuseWaiting();
    // The box stood over the window.
    dirty_ = true;
}

void DesktopBackend::accessibleChange(AccessibleChange change, const Label* label) {
    if (accessibility_) accessibility_->changed(change, label);
}

void DesktopBackend::draw() {
    dirty_ = false;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) return;
    // The image keeps what the last frame drew: outside the labels' and the
    // focus's places (kept before the first drawing there) it is the backdrop.
    if (wholeFrameDue_ || form_->Picture() != backdropPicture_ || target->pixels != framePixels_ ||
        target->w != frameSize_.width || target->h != frameSize_.height) {
        drawBackdrop(target);
        underLabels_.reset(*target);
        wholeFrameDue_ = false;
        framePixels_ = target->pixels;
        frameSize_ = {target->w, target->h};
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

void DesktopBackend::drawBackdrop(SDL_Surface* target) {
    SDL_Surface* backdrop = backdropFor(target);
    if (backdrop == nullptr) return;
    const SDL_Rect part{0, 0, backdropSize_.width, backdropSize_.height};
    // The built-in picture as its own backdrop lies in the program file: its
    // pixels move into the image rather than stay beside it.
    const bool movesIn = backdrop != ownBackdrop_ && form_->Picture().get() == builtInPicture_;
    if (part.w == target->w && part.h == target->h) {
        if (movesIn) {
            copyReleasingSource(*backdrop, *target);
        } else {
            SDL_BlitSurface(backdrop, &part, target, nullptr);
        }
    } else if (SDL_SoftStretchLinear(backdrop, &part, target, nullptr) != 0) {
        // Bilinear where the format allows it (32 bits a pixel, as X gives).
        SDL_BlitScaled(backdrop, &part, target, nullptr);
    }
    if (movesIn) {
        if (decodedAgain_) {
            decodedAgain_.reset();
        } else {
            static_cast<const SdlPicture&>(*form_->Picture()).dropPixels();
        }
        backdrop_ = nullptr;
        backdropMovedIn_ = true;
    }
}

// Composed once per picture in the window's own format: later frames copy it in
// one plain blit, and only the part the window shows is ever converted. On a
// scaled desktop it is kept at 96 dots per inch, a quarter of the memory at
// scale 2, and each frame enlarges it smoothly. An opaque picture already in
// the window's format that covers the whole unscaled window, as the built-in
// one is decoded, is its own backdrop: no copy of it is made.
SDL_Surface* DesktopBackend::backdropFor(SDL_Surface* target) {
    const PicturePtr& picture = form_->Picture();
    if (backdrop_ != nullptr && picture == backdropPicture_) return backdrop_;
    if (backdropMovedIn_ && picture == backdropPicture_) {
        SDL_Surface* again = builtInPictureAgain();
        if (again != nullptr) SDL_SetSurfaceBlendMode(again, SDL_BLENDMODE_NONE);
        return again;
    }
    backdropMovedIn_ = false;
    SDL_FreeSurface(ownBackdrop_);
    ownBackdrop_ = nullptr;
    backdrop_ = nullptr;
    backdropPicture_ = picture;
    const int width = static_cast<int>(std::lround(static_cast<float>(target->w) / scale_));
    const int height = static_cast<int>(std::lround(static_cast<float>(target->h) / scale_));
    backdropSize_ = {width, height};
    // Every picture the form holds came from decodePicture.
    SDL_Surface* pictureSurface = picture ? static_cast<const SdlPicture&>(*picture).surface() : nullptr;
    if (picture && pictureSurface == nullptr && picture.get() == builtInPicture_) pictureSurface = builtInPictureAgain();
    if (pictureSurface != nullptr && width == target->w && height == target->h &&
        pictureSurface->format->format == target->format->format && pictureSurface->format->Amask == 0 &&
        SDL_HasColorKey(pictureSurface) == SDL_FALSE && pictureSurface->w >= width && pictureSurface->h >= height) {
        SDL_SetSurfaceBlendMode(pictureSurface, SDL_BLENDMODE_NONE);
        backdrop_ = pictureSurface;
        return backdrop_;
    }
    ownBackdrop_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, target->format->BitsPerPixel, target->format->format);
    if (ownBackdrop_ == nullptr) return nullptr;
    SDL_SetSurfaceBlendMode(ownBackdrop_, SDL_BLENDMODE_NONE);
    SDL_FillRect(ownBackdrop_, nullptr, SDL_MapRGB(ownBackdrop_->format, static_cast<Uint8>(red(backColour_)),
                                                   static_cast<Uint8>(green(backColour_)), static_cast<Uint8>(blue(backColour_))));
    // One with transparency shows the back colour through it.
    if (pictureSurface != nullptr) SDL_BlitSurface(pictureSurface, nullptr, ownBackdrop_, nullptr);
    decodedAgain_.reset();
    backdrop_ = ownBackdrop_;
    return backdrop_;
}

// The built-in picture's shown part, decoded again from the program file
// after its first pixels moved into the window's image; held until dropped.
SDL_Surface* DesktopBackend::builtInPictureAgain() {
    decodedAgain_ = decodeJpegTopLeft(builtInPictureBytes_, builtInPictureShown_);
    return decodedAgain_ ? static_cast<const SdlPicture&>(*decodedAgain_).surface() : nullptr;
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
