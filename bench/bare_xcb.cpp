// The bare Xlib client's first frame (bench/bare_xlib.cpp) made with XCB, for
// comparison: a 790 x 583 window, the shown part of the built-in picture put
// from shared memory after the window's Expose, 24 captions in the core font
// "fixed", then one round trip to wait for the server. Redraws on every
// Expose until it is ended.

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bare_picture.h"

namespace {

constexpr int kCaptions = 24;

// XDrawString's request: PolyText8, one text item (length, delta, bytes).
void drawCaptions(xcb_connection_t* connection, xcb_window_t window, xcb_gcontext_t gc) {
    for (int i = 0; i < kCaptions; ++i) {
        uint8_t item[34];
        const int length = std::snprintf(reinterpret_cast<char*>(item + 2), sizeof item - 2, "Caption number %d", i + 1);
        item[0] = static_cast<uint8_t>(length);
        item[1] = 0;
        xcb_poly_text_8(connection, window, gc, static_cast<int16_t>(20 + (i % 3) * 260),
                        static_cast<int16_t>(40 + (i / 3) * 60), static_cast<uint32_t>(length + 2), item);
    }
}

}  // namespace

int main() {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "bare_xcb: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    const xcb_screen_t* screen = screens.data;
    const xcb_shm_query_version_cookie_t shmVersion = xcb_shm_query_version(connection);

    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, bench::kShownWidth,
                      bench::kShownHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
    xcb_map_window(connection, window);
    const xcb_font_t font = xcb_generate_id(connection);
    xcb_open_font(connection, font, 5, "fixed");
    const xcb_gcontext_t gc = xcb_generate_id(connection);
    const uint32_t gcValues[] = {screen->white_pixel, font};
    xcb_create_gc(connection, gc, window, XCB_GC_FOREGROUND | XCB_GC_FONT, gcValues);
    xcb_flush(connection);

    xcb_shm_query_version_reply_t* version = xcb_shm_query_version_reply(connection, shmVersion, nullptr);
    if (version == nullptr || screen->root_depth != 24) {
        std::fprintf(stderr, "bare_xcb: the server has no MIT-SHM or no 24-bit root visual\n");
        return 1;
    }
    std::free(version);
    const int rowPixels = bench::shownPictureRowPixels();
    const int segmentId = shmget(IPC_PRIVATE, bench::shownPictureBytes(), IPC_CREAT | 0600);
    auto* pixels = static_cast<std::uint32_t*>(shmat(segmentId, nullptr, 0));
    const xcb_shm_seg_t segment = xcb_generate_id(connection);
    xcb_shm_attach(connection, segment, static_cast<uint32_t>(segmentId), 1);
    xcb_flush(connection);
    if (!bench::decodeShownPicture(pixels, rowPixels)) {
        std::fprintf(stderr, "bare_xcb: the built-in picture does not decode\n");
        return 1;
    }

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        const bool exposed = (event->response_type & 0x7F) == XCB_EXPOSE &&
                             reinterpret_cast<xcb_expose_event_t*>(event)->count == 0;
        std::free(event);
        if (!exposed) continue;
        xcb_shm_put_image(connection, window, gc, static_cast<uint16_t>(rowPixels), bench::kShownHeight, 0, 0,
                          bench::kShownWidth, bench::kShownHeight, 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, segment, 0);
        drawCaptions(connection, window, gc);
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        // Once the server has attached the segment it stays with it: removed
        // now, it goes when both are done with it.
        shmctl(segmentId, IPC_RMID, nullptr);
    }
    return 0;
}
