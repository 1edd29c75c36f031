// How the window fits the screen: the scale read from the desktop's settings,
// the window's size at that scale, and its first place.

#include <gtest/gtest.h>

#include <optional>

#include "platform/runtime/screen_fit.h"

using namespace platform;

TEST(ScreenFit, ScaleFromTheDesktopsDotsPerInch) {
    // No scale means that the setting cannot be used, which differs from a scale of 1 that was
    // read from it.
    struct Case {
        const char* xftDpi;
        std::optional<float> scale;
    };
    // The value is divided by 96, rounded to the nearest quarter and held between 1 and 4: 110 /
    // 96 is 1.146, past the midpoint 1.125, so 1.25; 131 gives 1.365 and stays at 1.25, 133 gives
    // 1.385 and goes to 1.5. Zero and negative values are refused, not raised to 1 as 48 is. 1e300
    // is beyond a float's range and is refused, while the thirty nines still fit one and are held
    // at 4.
    const Case cases[] = {
        {"96", 1.0f},     {"192", 2.0f},     {"144", 1.5f},  {"120", 1.25f}, {"168", 1.75f}, {"288", 3.0f},
        {"192.0", 2.0f},  {" 192\t", 2.0f},  {"97", 1.0f},   // a monitor's measured size, a little off 96
        {"100", 1.0f},    {"110", 1.25f},    {"131", 1.25f}, {"133", 1.5f},  // to the nearest quarter
        {"72", 1.0f},     {"48", 1.0f},      // never smaller than at 96
        {"384", 4.0f},    {"9600", 4.0f},    {"1e300", std::nullopt},
        {"", std::nullopt}, {"  ", std::nullopt}, {"0", std::nullopt}, {"-192", std::nullopt},
        {"192dpi", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"999999999999999999999999999999", 4.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleFromDpiSetting(c.xftDpi), c.scale) << '"' << c.xftDpi << '"';
}

TEST(ScreenFit, ScaleFromAFactor) {
    struct Case {
        const char* gdkScale;
        std::optional<float> scale;
    };
    // The factor is the scale itself, with no division by 96, but the same limits apply: 9 comes
    // down to 4 and 0.5 goes up to 1.
    const Case cases[] = {
        {"1", 1.0f}, {"2", 2.0f}, {"3", 3.0f}, {"1.5", 1.5f}, {"9", 4.0f}, {"0.5", 1.0f},
        {"0", std::nullopt}, {"", std::nullopt}, {"two", std::nullopt}, {"-2", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(scaleFromFactorSetting(c.gdkScale), c.scale) << '"' << c.gdkScale << '"';
}

TEST(ScreenFit, WindowSizeAtEachScale) {
    struct Case {
        float scale;
        PixelSize size;
    };
    // Each side is rounded on its own, halves upwards: 790 * 1.25 = 987.5 gives 988, and 583 * 1.5
    // = 874.5 gives 875.
    const Case cases[] = {
        {1.0f, {790, 583}}, {1.25f, {988, 729}}, {1.5f, {1185, 875}}, {2.0f, {1580, 1166}}, {4.0f, {3160, 2332}},
    };
    for (const Case& c : cases) EXPECT_EQ(scaled({790, 583}, c.scale), c.size) << c.scale;
}

TEST(ScreenFit, TheWindowTakesTheLargestQuarterAtWhichItFitsTheWorkArea) {
    struct Case {
        const char* what;
        float desktop;
        PixelSize area;
        float scale;
    };
    // The desktop's scale is the upper limit, and steps of a quarter go down from it. On 1280 x
    // 1024, 1.75 would be 1383 wide, so 1.5 with 1185 x 875 is taken. At 1.25 the window is 729
    // high, one pixel over the 728 below the panel, so it falls to 1.
    const Case cases[] = {
        {"96 dpi on a screen it fits: as it is", 1.0f, {1280, 1024}, 1.0f},
        {"just large enough", 1.0f, {790, 583}, 1.0f},
        {"one pixel too low", 1.0f, {790, 582}, 0.75f},
        {"640 x 480", 1.0f, {640, 480}, 0.75f},
        {"below the smallest step: the smallest", 1.0f, {320, 240}, 0.5f},
        {"scale 2 on 1280 x 1024", 2.0f, {1280, 1024}, 1.5f},
        {"200 % on 1920 x 1080", 2.0f, {1920, 1080}, 1.75f},
        {"scale 2 on a screen it fits", 2.0f, {1920, 1200}, 2.0f},
        {"125 % on 1024 x 768 below a panel", 1.25f, {1024, 728}, 1.0f},
        {"scale 4 on 3840 x 2160", 4.0f, {3840, 2160}, 3.5f},
        {"scale 1.5 on 800 x 600", 1.5f, {800, 600}, 1.0f},
        {"a work area of no size: the desktop's", 2.0f, {0, 0}, 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fittingScale(c.desktop, {790, 583}, c.area), c.scale) << c.what;
        const PixelSize size = scaled({790, 583}, c.scale);
        // The smallest scale is given even where the window does not fit, as on 320 x 240, where
        // it is still 395 wide, and an area of no size has nothing to fit into; both are left out
        // of this check.
        if (c.scale > kSmallestFittedScale && c.area.width > 0) {
            EXPECT_TRUE(size.width <= c.area.width && size.height <= c.area.height) << c.what;
        }
    }
}

TEST(ScreenFit, FirstPlaceIsCentredButNeverOffTheScreen) {
    struct Case {
        const char* what;
        PixelPoint areaOrigin;
        PixelSize areaSize, window;
        PixelPoint place;
    };
    // Half the spare room is added to the area's origin: (1024 - 583) / 2 = 220.5 becomes 220.
    // Where the window is larger than the area, that axis starts at the origin instead, so 640 x
    // 1024 gives 0 across and still 220 down.
    const Case cases[] = {
        {"room to spare: centred, as a window system centres", {0, 0}, {1280, 1024}, {790, 583}, {245, 220}},
        {"an odd margin rounds towards the top left", {0, 0}, {1281, 1025}, {790, 583}, {245, 221}},
        {"a small screen", {0, 0}, {640, 480}, {790, 583}, {0, 0}},
        {"just large enough", {0, 0}, {790, 583}, {790, 583}, {0, 0}},
        {"narrow but tall", {0, 0}, {640, 1024}, {790, 583}, {0, 220}},
        {"a scaled window on a screen too small for it", {0, 0}, {1280, 1024}, {1580, 1166}, {0, 0}},
        {"a work area below a panel", {0, 30}, {640, 450}, {790, 583}, {0, 30}},
        {"a second display", {1280, 0}, {1920, 1080}, {790, 583}, {1280 + 565, 248}},
        {"a display left of the first", {-800, 0}, {800, 600}, {790, 583}, {-795, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(firstPlace(c.areaOrigin, c.areaSize, c.window), c.place) << c.what;
}
