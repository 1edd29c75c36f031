#include "platform/desktop/linux/display/session_end.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <thread>

#include <SDL_syswm.h>

namespace platform {

namespace {

constexpr std::array kEndingSignals{SIGTERM, SIGINT, SIGHUP};

// Nothing but the end itself is safe in a signal handler; the box's process
// ends with the launcher on its own (see below), the window with the display
// connection.
extern "C" void endNow(int) { ::_exit(kEndedStatus); }

// Sent to the process, as termination from outside is, not to whichever thread
// took the hang-up.
extern "C" void terminateInstead(int) { ::kill(::getpid(), SIGTERM); }

bool ignored(int signal) {
    struct sigaction current{};
    return ::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// The close request for one X11 window, as the window manager sends it.
struct CloseRequest {
    ::Window window;
    Atom protocols;
    Atom deleteWindow;
};

Bool isCloseRequest(Display*, XEvent* event, XPointer wanted) {
    const auto& request = *reinterpret_cast<const CloseRequest*>(wanted);
    const XClientMessageEvent& message = event->xclient;
    return event->type == ClientMessage && message.window == request.window && message.message_type == request.protocols &&
           message.format == 32 && static_cast<Atom>(message.data.l[0]) == request.deleteWindow;
}

// Until `stop` is signalled: the display connection's events are read as they
// come (SDL finds them queued afterwards) and a close request ends the
// launcher.
void watchConnection(Display* display, CloseRequest request, int stop) {
    for (;;) {
        XEvent event;
        if (XCheckIfEvent(display, &event, isCloseRequest, reinterpret_cast<XPointer>(&request))) endNow(0);
        std::array<pollfd, 2> ready{{{ConnectionNumber(display), POLLIN, 0}, {stop, POLLIN, 0}}};
        if (::poll(ready.data(), ready.size(), -1) < 0 && errno != EINTR) return;
        if (ready[1].revents != 0) return;
        // A lost connection is the event loop's to report.
        if ((ready[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return;
    }
}

// What one report box changes, kept while it is up (one at a time: it is modal).
struct Watch {
    pid_t launcher = 0;
    std::array<struct sigaction, kEndingSignals.size()> previousActions{};
    // The close request's watch, made ready before the box and started once SDL
    // has forked the box's process: a child forked while another thread is in
    // Xlib or the allocator inherits their locks held, and never shows the box.
    Display* display = nullptr;
    CloseRequest request{};
    int stop = -1;  // an event descriptor that ends the watching thread
    std::thread watching;
};
std::atomic<Watch*> current{nullptr};

extern "C" void startWatchingAfterFork() {
    Watch* watch = current.load();
    if (watch == nullptr || watch->display == nullptr || watch->watching.joinable()) return;
    watch->watching = std::thread(watchConnection, watch->display, watch->request, watch->stop);
}

// Runs in every child forked while a box is up: SDL's process for the box. It
// is told to end with the launcher, and ends if the launcher ended already.
extern "C" void boxProcessStarted() {
    const Watch* watch = current.load();
    if (watch == nullptr) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != watch->launcher) ::_exit(EXIT_FAILURE);
}

void prepareCloseRequestWatch(Watch& watch, SDL_Window* owner) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(owner, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    watch.stop = ::eventfd(0, EFD_CLOEXEC);
    if (watch.stop < 0) return;
    watch.display = info.info.x11.display;
    watch.request = {info.info.x11.window, XInternAtom(watch.display, "WM_PROTOCOLS", False),
                     XInternAtom(watch.display, "WM_DELETE_WINDOW", False)};
}

// What each ending signal did before the start-up took it over.
std::array<struct sigaction, kEndingSignals.size()> afterStarting{};
bool starting = false;

// Takes the ending signals over, but for those ignored, keeping what they did.
void endAtOnce(std::array<struct sigaction, kEndingSignals.size()>& previous) {
    struct sigaction action{};
    action.sa_handler = endNow;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
        ::sigaction(kEndingSignals[i], nullptr, &previous[i]);
        if (previous[i].sa_handler != SIG_IGN) ::sigaction(kEndingSignals[i], &action, nullptr);
    }
}

void putBack(const std::array<struct sigaction, kEndingSignals.size()>& previous) {
    for (std::size_t i = 0; i < kEndingSignals.size(); ++i) ::sigaction(kEndingSignals[i], &previous[i], nullptr);
}

}  // namespace

void endAtOnceWhileStarting() {
    if (starting) return;
    endAtOnce(afterStarting);
    starting = true;
}

void startingOver() {
    if (!starting) return;
    starting = false;
    putBack(afterStarting);
}

void prepareSessionEnd() {
    // The watch reads the connection from a thread of its own. Xlib from 1.8
    // on, and SDL, do this anyway; it must come before any other Xlib call.
    XInitThreads();
    if (ignored(SIGHUP)) return;
    struct sigaction action{};
    action.sa_handler = terminateInstead;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGHUP, &action, nullptr);
}

ReportBoxWatch::ReportBoxWatch(SDL_Window* owner) {
    static std::once_flag forkHooksSet;
    std::call_once(forkHooksSet, [] { ::pthread_atfork(nullptr, startWatchingAfterFork, boxProcessStarted); });
    auto* watch = new Watch;
    watch->launcher = ::getpid();
    if (owner != nullptr) prepareCloseRequestWatch(*watch, owner);

    endAtOnce(watch->previousActions);
    current = watch;
}

ReportBoxWatch::~ReportBoxWatch() {
    Watch* watch = current.exchange(nullptr);
    if (watch->watching.joinable()) {
        const eventfd_t once = 1;
        ::eventfd_write(watch->stop, once);
        watch->watching.join();
    }
    if (watch->stop >= 0) ::close(watch->stop);
    putBack(watch->previousActions);
    delete watch;
}

}  // namespace platform
