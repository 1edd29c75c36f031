#include "platform/desktop/linux/display/desktop_startup.h"

#include <stdlib.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <SDL.h>

#include "platform/desktop/linux/display/closed_stderr.h"
#include "platform/desktop/linux/display/desktop_scale.h"
#include "platform/desktop/linux/display/display_deadline.h"
#include "platform/desktop/linux/display/display_drivers.h"
#include "platform/desktop/linux/display/session_end.h"
#include "platform/desktop/linux/display/x11_late_wake_ups.h"
#include "platform/desktop/linux/pictures/sdl_jpeg.h"
#include "platform/desktop/linux/text/no_font_report.h"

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

void setHints() {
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
}

}  // namespace

DesktopStartup startDesktop(const std::string& programName, SdlText& text, std::span<const unsigned char> firstPicture,
                            PixelSize firstPictureShown, std::span<const LabelSettings> labelsShown,
                            const std::function<void(std::string_view what, const std::string& why)>& failInBox) {
    setHints();
    chooseDisplayDrivers();
    outliveClosedStderr();
    prepareSessionEnd();  // first: it readies Xlib for threads
    letLateWakeUpsPass();
    DesktopStartup started;
    int initialised = 0;
    const auto fontSetUpStart = std::chrono::steady_clock::now();
    auto fontSetUp = std::make_shared<FontSetUp>();
    {
        // Nothing here reads typed text, so the window system's compose table,
        // whose parsing takes most of SDL_Init's time, is left unread. SDL's
        // connection to the session bus serves input methods and the screen
        // saver's hold, which this window never uses, and its set-up waits on
        // the bus without a bound (with none named, D-Bus would fork a helper
        // to look for one): SDL is told there is none. The launcher's own
        // questions to the bus are bounded, and off the window's thread
        // (accessibility_watch.h).
        const EnvironmentOverride noComposeTable("XCOMPOSEFILE", "/dev/null");
        const EnvironmentOverride noSessionBus("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // Fontconfig's set-up, the first picture's decoding and the connection
        // the desktop's scale is read over take as long as SDL_Init and need
        // nothing from it, so they run beside it. The threads end here, before
        // the environment is put back. The labels are readied while SDL_Init
        // lasts, and no longer: those left are readied as they are drawn.
        // Fontconfig reads every file it is shown, and one that never gives its
        // bytes holds its thread for ever: that thread is then left behind.
        std::thread fonts([&text, labelsShown, fontSetUp] {
            text.loadConfiguration();
            for (const LabelSettings& label : labelsShown) {
                if (fontSetUp->initDone) break;
                if (label.visible) text.prepare(label.font, label.caption);
            }
            const std::lock_guard<std::mutex> lock(fontSetUp->mutex);
            fontSetUp->finished = true;
            fontSetUp->changed.notify_all();
        });
        std::thread firstPictureDecoding([&started, firstPicture, firstPictureShown] {
            started.firstPicture = decodeJpegTopLeft(firstPicture, firstPictureShown);
        });
        DesktopScaleSource scaleSource;
        std::thread scaleReading([&scaleSource] { scaleSource = openDesktopScaleSource(); });
        // SDL turns termination and interruption into its quit event as its
        // events start; until the loop reads them, they end the launcher at
        // once instead. (Before, they end it by their default action.)
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        endAtOnceWhileStarting();
        {
            const DisplayDeadline noAnswer(programName + ": cannot open a display (" + displaysNamed() +
                                           "): no answer within " + std::to_string(kDisplayAnswerSeconds) + " s\n");
            initialised = SDL_Init(SDL_INIT_VIDEO);
        }
        fontSetUp->initDone = true;
        firstPictureDecoding.join();
        scaleReading.join();
        started.scale = readDesktopScale(scaleSource);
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
                std::cerr << programName << ": cannot open a display (" << displaysNamed() << "): " << SDL_GetError()
                          << std::endl;
                std::_Exit(EXIT_FAILURE);
            }
            failInBox("no font to draw text with", fontSetUpTooLong(kFontSetUpTime));
        }
    }
    // What the threads freed stays resident in their heaps unless handed back.
    malloc_trim(0);
    if (initialised != 0) {
        std::cerr << programName << ": cannot open a display (" << displaysNamed() << "): " << SDL_GetError() << '\n';
        return started;
    }
    started.displayOpened = true;
    return started;
}

}  // namespace platform
