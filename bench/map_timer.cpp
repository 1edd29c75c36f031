// Times a program's start-up from outside, as the window system sees it: from
// just before exec to the map of its first top-level window, and to its first
// frame, the first drawing after which the window shows what it shows once
// settled. Then ends the program (SIGTERM),
// times how long it takes to be gone, and reads its peak resident size.
//
//   map_timer [--cwd DIR] [--stdin FILE] [--cleanup DIR COUNT X,Y X,Y] -- PROGRAM [ARGUMENT...]
//
// Prints one line: map_us frame_us peak_rss_kb end_us. Exits 1 when the
// program shows nothing within ten seconds.
//
// With --cleanup, half a second after the window settled (what the program does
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
// Expose in that same moment. After it, the window's pixels are read (MIT-SHM
// where the server has it) each time damage has been reported and no event is
// waiting, until no damage has come for kQuietTime (or kSettleLimit after the
// map): what it shows then is the settled window. "Frame" is the first damage
// after which the pixels read equal the settled window's, so that a frame
// drawn before the labels, or with other faces, does not count; the server's
// painting of the window's background does not either.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/ipc.h>
#include <sys/resource.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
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

// The window has settled once no damage came for this long; the wait is
// bounded after the map.
constexpr auto kQuietTime = std::chrono::milliseconds(300);
constexpr auto kSettleLimit = std::chrono::seconds(5);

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

// The window's pixels, read from the server, as one digest: what is compared
// is whether two readings are equal.
class PixelReader {
public:
    explicit PixelReader(Display* display) : display_(display) {
        useShm_ = XShmQueryExtension(display_) != 0;
    }
    ~PixelReader() { release(); }
    PixelReader(const PixelReader&) = delete;
    PixelReader& operator=(const PixelReader&) = delete;

    // Nothing when the window cannot be read (gone, or not viewable).
    std::optional<std::uint64_t> digest(Window window) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable ||
            attributes.width <= 0 || attributes.height <= 0)
            return std::nullopt;
        const auto width = static_cast<unsigned>(attributes.width), height = static_cast<unsigned>(attributes.height);
        XImage* image = nullptr;
        bool owned = false;
        if (useShm_ && prepare(attributes, width, height) &&
            XShmGetImage(display_, window, shmImage_, 0, 0, AllPlanes) != 0) {
            image = shmImage_;
        } else {
            image = XGetImage(display_, window, 0, 0, width, height, AllPlanes, ZPixmap);
            owned = true;
        }
        if (image == nullptr) return std::nullopt;
        std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ (std::uint64_t{width} << 32 | height);
        // The bits outside the window's depth are padding, whatever the server left there.
        const std::uint32_t depthMask = image->depth >= 32 ? 0xFFFFFFFFu : (1u << image->depth) - 1u;
        for (unsigned y = 0; y < height; ++y) {
            const char* row = image->data + static_cast<std::size_t>(image->bytes_per_line) * y;
            if (image->bits_per_pixel == 32) {
                const auto* pixels = reinterpret_cast<const std::uint32_t*>(row);
                for (unsigned x = 0; x < width; ++x) hash = (hash ^ (pixels[x] & depthMask)) * 0x100000001B3ull;
            } else {
                for (unsigned x = 0; x < width; ++x)
                    hash = (hash ^ XGetPixel(image, static_cast<int>(x), static_cast<int>(y))) * 0x100000001B3ull;
            }
        }
        if (owned) XDestroyImage(image);
        return hash;
    }

private:
    bool prepare(const XWindowAttributes& attributes, unsigned width, unsigned height) {
        if (shmImage_ != nullptr && shmImage_->width == static_cast<int>(width) &&
            shmImage_->height == static_cast<int>(height) && shmImage_->depth == attributes.depth)
            return true;
        release();
        shmImage_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap,
                                    nullptr, &segment_, width, height);
        if (shmImage_ == nullptr) return false;
        segment_.shmid = ::shmget(IPC_PRIVATE, static_cast<std::size_t>(shmImage_->bytes_per_line) * height,
                                  IPC_CREAT | 0600);
        if (segment_.shmid < 0) {
            XDestroyImage(shmImage_);
            shmImage_ = nullptr;
            useShm_ = false;
            return false;
        }
        segment_.shmaddr = shmImage_->data = static_cast<char*>(::shmat(segment_.shmid, nullptr, 0));
        segment_.readOnly = False;
        const bool attached = XShmAttach(display_, &segment_) != 0;
        XSync(display_, False);
        ::shmctl(segment_.shmid, IPC_RMID, nullptr);
        if (!attached) {
            release();
            useShm_ = false;
        }
        return attached;
    }

    void release() {
        if (shmImage_ == nullptr) return;
        XShmDetach(display_, &segment_);
        XSync(display_, False);
        ::shmdt(segment_.shmaddr);
        shmImage_->data = nullptr;
        XDestroyImage(shmImage_);
        shmImage_ = nullptr;
    }

    Display* display_;
    bool useShm_ = false;
    XShmSegmentInfo segment_{};
    XImage* shmImage_ = nullptr;
};

class Watcher {
public:
    explicit Watcher(Display* display) : display_(display), root_(DefaultRootWindow(display)), pixels_(display) {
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

    // Handles one event.
    void handle(const XEvent& event, Timings& timings) {
        const Clock::time_point now = Clock::now();
        switch (event.type) {
            case CreateNotify: {
                const Window window = event.xcreatewindow.window;
                if (!clientBase_) clientBase_ = window & ~kClientIdMask;
                if ((window & ~kClientIdMask) == *clientBase_) programWindows_.insert(window);
                return;
            }
            case ReparentNotify:
                if (programWindows_.contains(event.xreparent.window)) frames_[event.xreparent.parent] = event.xreparent.window;
                return;
            case MapNotify: {
                if (timings.map) return;
                Window window = event.xmap.window;
                if (const auto framed = frames_.find(window); framed != frames_.end()) window = framed->second;
                else if (!programWindows_.contains(window)) return;
                timings.map = now;
                shown_ = window;
                damaged_ = now;
                return;
            }
            default:
                if (event.type != damageEvent_ + XDamageNotify || !timings.map) return;
                damaged_ = now;
        }
    }

    // Reads the window's pixels if damage came since they were last read;
    // call when no event is waiting.
    void readDamaged() {
        if (!damaged_) return;
        Clock::time_point at = *damaged_;
        damaged_.reset();
        if (const auto digest = pixels_.digest(shown_)) {
            // Events that came in with the reading's replies were sent before
            // them: what they report may be in the pixels read, which are then
            // dated now, not earlier.
            if (XEventsQueued(display_, QueuedAlready) > 0) at = Clock::now();
            if (readings_.empty() || readings_.back().digest != *digest) readings_.push_back({at, *digest});
            lastDamage_ = at;
        }
    }

    // True once no damage has come for kQuietTime (or the bound is reached),
    // with the window read at least once.
    bool settled(const Timings& timings, Clock::time_point now) const {
        if (!timings.map || readings_.empty() || damaged_) return false;
        return now - lastDamage_ >= kQuietTime || now - *timings.map >= kSettleLimit;
    }

    // The first reading equal to the last one.
    std::optional<Clock::time_point> firstSettledFrame() const {
        if (readings_.empty()) return std::nullopt;
        for (const Reading& reading : readings_)
            if (reading.digest == readings_.back().digest) return reading.at;
        return std::nullopt;
    }

    Window shown() const { return shown_; }
    int damageEvent() const { return damageEvent_; }

private:
    struct Reading {
        Clock::time_point at;  // the damage after which the pixels were read
        std::uint64_t digest;
    };

    Display* display_;
    Window root_;
    PixelReader pixels_;
    std::optional<Clock::time_point> damaged_;  // the last damage not yet read
    Clock::time_point lastDamage_;
    std::vector<Reading> readings_;  // each change of the window's pixels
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
    while (!exited && Clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            watcher.handle(event, timings);
        }
        watcher.readDamaged();
        if (XPending(display) > 0) continue;
        if (watcher.settled(timings, Clock::now())) {
            timings.frame = watcher.firstSettledFrame();
            framed = timings.frame.has_value();
            break;
        }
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
