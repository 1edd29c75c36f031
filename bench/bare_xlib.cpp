// The least an Xlib client can do to show a first frame like the launcher's:
// it maps a 790 x 583 window, decodes the shown part of the built-in picture
// into shared memory as the server maps it, waits for the window's Expose,
// puts the picture with one XShmPutImage, draws 24 captions with XDrawString
// in the core font "fixed" and waits for the server (XSync). Then it redraws
// on every Expose until it is ended. The start-up benchmarks hold the launcher
// against it.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstring>

#include "bench/bare_picture.h"

namespace {

constexpr int kCaptions = 24;

void drawCaptions(Display* display, Window window, GC gc) {
    for (int i = 0; i < kCaptions; ++i) {
        char caption[32];
        const int length = std::snprintf(caption, sizeof caption, "Caption number %d", i + 1);
        XDrawString(display, window, gc, 20 + (i % 3) * 260, 40 + (i / 3) * 60, caption, length);
    }
}

}  // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "bare_xlib: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    if (!XShmQueryExtension(display) || DefaultDepth(display, screen) != 24) {
        std::fprintf(stderr, "bare_xlib: the server has no MIT-SHM or no 24-bit default visual\n");
        return 1;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask;
    const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, bench::kShownWidth,
                                        bench::kShownHeight, 0, CopyFromParent, InputOutput, CopyFromParent,
                                        CWEventMask, &attributes);
    XStoreName(display, window, "bare_xlib");
    XMapWindow(display, window);
    XFlush(display);

    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, DefaultVisual(display, screen), 24, ZPixmap, nullptr, &segment,
                                    static_cast<unsigned>(bench::shownPictureRowPixels()), bench::kShownHeight);
    segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(image->height), IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = True;
    XShmAttach(display, &segment);
    // Removed now, the segment goes with the last process attached to it.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (!bench::decodeShownPicture(reinterpret_cast<std::uint32_t*>(image->data), image->bytes_per_line / 4)) {
        std::fprintf(stderr, "bare_xlib: the built-in picture does not decode\n");
        return 1;
    }
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) {
        std::fprintf(stderr, "bare_xlib: no core font \"fixed\"\n");
        return 1;
    }
    XGCValues values{};
    values.foreground = WhitePixel(display, screen);
    values.font = font->fid;
    const GC gc = XCreateGC(display, window, GCForeground | GCFont, &values);

    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type != Expose || event.xexpose.count != 0) continue;
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, bench::kShownWidth, bench::kShownHeight, False);
        drawCaptions(display, window, gc);
        XSync(display, False);
    }
}
