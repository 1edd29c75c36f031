// Times a program's start-up from outside, as the window system sees it: from
// just before exec to the map of its first top-level window, and to its first
// frame, the first drawing into that window. Then ends the program (SIGTERM),
// times how long it takes to be gone, and reads its peak resident size.
//
//   map_timer [--cwd DIR] [--stdin FILE] [--cleanup DIR COUNT X,Y X,Y] -- PROGRAM [ARGUMENT...]
//
// Prints one line: map_us frame_us peak_rss_kb end_us. Exits 1 when the
// program shows nothing within ten seconds.
//
// With --cleanup, half a second after the first frame (what the program does
// once its window is up, as a player's hand would, is let settle), it clicks
// (XTest) at the first point of the window, which is to delete COUNT files of DIR, times the click
// to the last deletion (inotify), then at once clicks the second point, where
// a click changes what the window shows, and times the last deletion to the
// next drawing into the window: the line gets clear_us answer_us too.
//
// Everything is watched from the root window, selected before the fork, so no
// event can slip by before a selection on a new window would be made. The
// first window created after the fork is the program's (a window manager only
// reacts to it), and its resource id base tells the program's windows from a
// window manager's frames. "Map" is the moment the window becomes viewable:
// its own map, or that of the frame it was put in; the server sends the first
// Expose in that same moment. "Frame" is the first damage reported after it
// that leaves the window's middle row no longer of one colour, which tells the
// program's drawing from the server's painting of the window's background
// (the server must run with a black root, -br).

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Resource ids of one client share the bits above these (the server's default
// split for up to 256 clients).
constexpr XID kClientIdMask = 0x1FFFFF;

struct Point {
    int x = 0, y = 0;
};

struct Options {
    std::string directory;
    std::string input;
    std::string cleanupDirectory;
    int cleanupCount = 0;
    Point cleanupClick, answerClick;
    std::vector<char*> command;
};

[[noreturn]] void usage() {
    std::fprintf(stderr, "usage: map_timer [--cwd DIR] [--stdin FILE] [--cleanup DIR COUNT X,Y X,Y] -- PROGRAM [ARGUMENT...]\n");
    std::exit(2);
}

Options parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--") {
            ++i;
            break;
        }
        if (i + 1 >= argc) usage();
        if (argument == "--cwd") {
            options.directory = argv[++i];
        } else if (argument == "--stdin") {
            options.input = argv[++i];
        } else if (argument == "--cleanup" && i + 4 < argc) {
            options.cleanupDirectory = argv[++i];
            options.cleanupCount = std::atoi(argv[++i]);
            for (Point* point : {&options.cleanupClick, &options.answerClick}) {
                if (std::sscanf(argv[++i], "%d,%d", &point->x, &point->y) != 2) usage();
            }
        } else {
            usage();
        }
    }
    for (; i < argc; ++i) options.command.push_back(argv[i]);
    if (options.command.empty()) usage();
    options.command.push_back(nullptr);
    return options;
}

// A window may be gone by the time a request about it arrives.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The child writes the moment it calls exec here, in memory shared with us.
Clock::time_point* sharedExecTime() {
    void* page = ::mmap(nullptr, sizeof(Clock::time_point), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        std::perror("mmap");
        std::exit(2);
    }
    return new (page) Clock::time_point{};
}

pid_t start(const Options& options, Clock::time_point* execTime) {
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (child > 0) return child;
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) _exit(126);
    if (!options.input.empty()) {
        const int fd = ::open(options.input.c_str(), O_RDONLY);
        if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) _exit(126);
        ::close(fd);
    }
    *execTime = Clock::now();
    ::execvp(options.command[0], options.command.data());
    _exit(127);
}

long long microsecondsSince(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

struct Timings {
    std::optional<Clock::time_point> map, frame;
};

class Watcher {
public:
    explicit Watcher(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
        int errorBase = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &errorBase)) {
            std::fprintf(stderr, "map_timer: the X server has no Damage extension\n");
            std::exit(2);
        }
        XSelectInput(display_, root_, SubstructureNotifyMask);
        // Damage to the root covers drawing into every window on it. Raw
        // rectangles: each drawing is reported, none coalesced away.
        XDamageCreate(display_, root_, XDamageReportRawRectangles);
        XSync(display_, False);
    }

    // Handles one event; true once the first frame has been seen.
    bool handle(const XEvent& event, Timings& timings) {
        const Clock::time_point now = Clock::now();
        switch (event.type) {
            case CreateNotify: {
                const Window window = event.xcreatewindow.window;
                if (!clientBase_) clientBase_ = window & ~kClientIdMask;
                if ((window & ~kClientIdMask) == *clientBase_) programWindows_.insert(window);
                return false;
            }
            case ReparentNotify:
                if (programWindows_.contains(event.xreparent.window)) frames_[event.xreparent.parent] = event.xreparent.window;
                return false;
            case MapNotify: {
                if (timings.map) return false;
                Window window = event.xmap.window;
                if (const auto framed = frames_.find(window); framed != frames_.end()) window = framed->second;
                else if (!programWindows_.contains(window)) return false;
                timings.map = now;
                shown_ = window;
                return false;
            }
            default:
                if (event.type != damageEvent_ + XDamageNotify || !timings.map) return false;
                if (!drawn()) return false;
                timings.frame = now;
                return true;
        }
    }

    Window shown() const { return shown_; }
    int damageEvent() const { return damageEvent_; }

private:
    bool drawn() {
        Window root = None;
        int x = 0, y = 0;
        unsigned width = 0, height = 0, border = 0, depth = 0;
        if (!XGetGeometry(display_, shown_, &root, &x, &y, &width, &height, &border, &depth) || width == 0) return false;
        XImage* row = XGetImage(display_, shown_, 0, static_cast<int>(height / 2), width, 1, AllPlanes, ZPixmap);
        if (row == nullptr) return false;
        const unsigned long first = XGetPixel(row, 0, 0);
        bool uniform = true;
        for (int i = 1; uniform && i < static_cast<int>(width); ++i) uniform = XGetPixel(row, i, 0) == first;
        XDestroyImage(row);
        return !uniform;
    }

    Display* display_;
    Window root_;
    int damageEvent_ = 0;
    std::optional<XID> clientBase_;
    std::set<Window> programWindows_;
    std::map<Window, Window> frames_;  // a window manager's frame -> the program's window in it
    Window shown_ = None;
};

struct Ending {
    long peakRssKb = 0;
    long long microseconds = 0;  // from SIGTERM to the process gone
};

Ending end(pid_t child) {
    const auto sent = Clock::now();
    ::kill(child, SIGTERM);
    const auto deadline = sent + std::chrono::seconds(10);
    int status = 0;
    rusage usage{};
    while (::wait4(child, &status, WNOHANG, &usage) == 0) {
        if (Clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::wait4(child, &status, 0, &usage);
            break;
        }
        ::usleep(200);
    }
    return {usage.ru_maxrss, microsecondsSince(sent, Clock::now())};
}

void clickAt(Display* display, Window window, Point point) {
    Window child = None;
    int x = 0, y = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), point.x, point.y, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
}

struct Cleanup {
    long long clearUs = -1, answerUs = -1;
};

// The cleanup click, timed to the last of its deletions, and the window's
// answer to the click after it.
Cleanup timeCleanup(Display* display, const Watcher& watcher, const Options& options) {
    Cleanup timed;
    const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 || ::inotify_add_watch(watch, options.cleanupDirectory.c_str(), IN_DELETE) < 0) return timed;
    ::usleep(500 * 1000);
    // Whatever the window drew before is no answer.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    const auto clicked = Clock::now();
    clickAt(display, watcher.shown(), options.cleanupClick);
    const auto deadline = clicked + std::chrono::seconds(120);
    int deleted = 0;
    alignas(inotify_event) char buffer[65536];
    while (deleted < options.cleanupCount && Clock::now() < deadline) {
        pollfd ready{watch, POLLIN, 0};
        ::poll(&ready, 1, 100);
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if ((event->mask & IN_DELETE) != 0) ++deleted;
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    ::close(watch);
    if (deleted < options.cleanupCount) return timed;
    const auto cleared = Clock::now();
    timed.clearUs = microsecondsSince(clicked, cleared);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
    }
    clickAt(display, watcher.shown(), options.answerClick);
    const auto answerDeadline = cleared + std::chrono::seconds(120);
    while (Clock::now() < answerDeadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == watcher.damageEvent() + XDamageNotify) {
                timed.answerUs = microsecondsSince(cleared, Clock::now());
                return timed;
            }
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, 5);
    }
    return timed;
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    ::fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    Watcher watcher(display);
    Clock::time_point* execTime = sharedExecTime();

    const pid_t child = start(options, execTime);
    Timings timings;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    bool framed = false;
    bool exited = false;
    while (!framed && !exited && Clock::now() < deadline) {
        while (!framed && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            framed = watcher.handle(event, timings);
        }
        if (framed) break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        ::poll(&connection, 1, 5);
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == child)
            exited = true;
    }
    Cleanup cleanup;
    if (framed && !options.cleanupDirectory.empty()) cleanup = timeCleanup(display, watcher, options);
    const Ending ending = end(child);
    if (!framed || !timings.map) {
        std::fprintf(stderr, "map_timer: %s showed no frame (%s)\n", options.command[0],
                     exited ? "it ended" : "timed out");
        return 1;
    }
    std::printf("%lld %lld %ld %lld", microsecondsSince(*execTime, *timings.map),
                microsecondsSince(*execTime, *timings.frame), ending.peakRssKb, ending.microseconds);
    if (!options.cleanupDirectory.empty()) {
        if (cleanup.clearUs < 0 || cleanup.answerUs < 0) {
            std::fprintf(stderr, "map_timer: the cleanup did not finish, or the window did not answer\n");
            return 1;
        }
        std::printf(" %lld %lld", cleanup.clearUs, cleanup.answerUs);
    }
    std::printf("\n");
    return 0;
}
