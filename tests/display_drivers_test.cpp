// Which video drivers the launcher lets SDL try: only those that put a window
// on a screen, and Wayland only where its display can be found.

#include <gtest/gtest.h>

#include "platform/desktop/linux/display/display_drivers.h"

using platform::DisplayEnvironment;
using platform::displayDriversFor;

// Each row hands one environment to displayDriversFor and compares the whole comma-separated
// answer, so order and spelling count. Names that are display drivers, matched whole and in either
// case, are kept and make up the answer alone: "dummy,Wayland,,X11,kmsdrm" loses "dummy" and the
// empty entry and gives "Wayland,X11,kmsdrm". When no name is left, the answer starts from "x11",
// and ",wayland" is added if a socket, a full display path or a runtime directory is given.
TEST(DisplayDrivers, OnlyDisplayDriversAndWaylandWhereItsDisplayCanBeFound) {
    struct Case {
        const char* what;
        // Members a row doesn't name keep their defaults, so a row states only the variables it is
        // about.
        DisplayEnvironment environment;
        const char* drivers;
    };
    const Case cases[] = {
        {"nothing set", {}, "x11"},
        {"a driver that is no display driver's name", {.videoDriver = "x"}, "x11"},
        {"a prefix of one is none", {.videoDriver = "wayl,KMS"}, "x11"},
        {"a longer name is none", {.videoDriver = "x11x"}, "x11"},
        {"empty", {.videoDriver = ""}, "x11"},
        {"off-screen drivers are dropped", {.videoDriver = "dummy,offscreen"}, "x11"},
        {"dropped, with a Wayland runtime directory", {.videoDriver = "dummy", .runtimeDirectory = "/run/user/1000"},
         "x11,wayland"},
        {"named drivers in their order and spelling", {.videoDriver = "dummy,Wayland,,X11,kmsdrm"}, "Wayland,X11,kmsdrm"},
        {"a named driver is tried even where its display is not found", {.videoDriver = "wayland"}, "wayland"},
        {"a relative Wayland display without a runtime directory", {.waylandDisplay = "wayland-0"}, "x11"},
        {"a relative Wayland display with one", {.waylandDisplay = "wayland-0", .runtimeDirectory = "/run/user/1000"},
         "x11,wayland"},
        {"a runtime directory alone: Wayland's own default display", {.runtimeDirectory = "/run/user/1000"},
         "x11,wayland"},
        {"a Wayland display by its full path", {.waylandDisplay = "/run/user/1000/wayland-0"}, "x11,wayland"},
        {"a Wayland socket handed over", {.waylandSocket = "5"}, "x11,wayland"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayDriversFor(c.environment), c.drivers) << c.what;
}
