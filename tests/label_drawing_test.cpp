// Which labels a frame draws, in what box and font, as both desktop backends
// draw them.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_drawing.h"

using namespace platform;

namespace {

// A form of fixed size for the labels to stand on: 1500 x 1200 twips over 100 x 80 pixels, so 15
// twips make a pixel at scale 1.
class OneWindow : public Form {
public:
    explicit OneWindow(Backend& backend)
        : Form(backend, FormSettings{.look = {.title = "t", .clientSize = {100, 80}}, .width = 1500, .height = 1200}) {}
};
}  // namespace

TEST(LabelDrawing, VisibleLabelsTheWindowShowsInTheirBoxesAtTheScale) {
    HeadlessBackend backend;
    OneWindow form(backend);
    const PixelSize window{100, 80};  // at scale 1; the window's pixels at each scale below
    struct Case {
        const char* what;
        LabelSettings settings;
        float scale;
        // Empty when the label is not to be drawn at all; otherwise the full box, even where it
        // reaches past the window.
        std::optional<PixelBox> box;
    };
    // At scale 1, left 150, top 300, width 450 and height 195 give 10, 20, 30 and 13 pixels; at
    // 1.5 the height is 19.5 and rounds to 20. A left of 1500 is pixel 100, the first one outside,
    // while 1485 is pixel 99, the last one inside. A box from -300 with width 300 ends at 0 and
    // shows nothing.
    const Case cases[] = {
        {"inside", {.left = 150, .top = 300, .width = 450, .height = 195}, 1.0f, PixelBox{{10, 20}, {30, 13}}},
        {"hidden", {.left = 150, .top = 300, .width = 450, .height = 195, .visible = false}, 1.0f, std::nullopt},
        {"at scale 2", {.left = 150, .top = 300, .width = 450, .height = 195}, 2.0f, PixelBox{{20, 40}, {60, 26}}},
        {"at scale 1.5, rounded", {.left = 150, .top = 300, .width = 450, .height = 195}, 1.5f, PixelBox{{15, 30}, {45, 20}}},
        {"its corner on the right edge", {.left = 1500, .top = 0, .width = 300, .height = 300}, 1.0f, std::nullopt},
        {"its corner on the bottom edge", {.left = 0, .top = 1200, .width = 300, .height = 300}, 1.0f, std::nullopt},
        {"its corner one pixel in", {.left = 1485, .top = 1185, .width = 300, .height = 300}, 1.0f,
         PixelBox{{99, 79}, {20, 20}}},
        {"wholly left of the window", {.left = -300, .top = 0, .width = 300, .height = 300}, 1.0f, std::nullopt},
        {"wholly above the window", {.left = 0, .top = -300, .width = 300, .height = 300}, 1.0f, std::nullopt},
        {"partly left of the window", {.left = -150, .top = -150, .width = 300, .height = 300}, 1.0f,
         PixelBox{{-10, -10}, {20, 20}}},
        {"an empty box", {.left = 150, .top = 150, .width = 0, .height = 300}, 1.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        // The label lives for one round only, and the form, declared earlier, outlives it.
        Label label(form, c.settings);
        // The window grows with the scale as the boxes do, to 150 x 120 at 1.5, so both are
        // measured in the same pixels.
        const PixelSize shown{static_cast<int>(static_cast<float>(window.width) * c.scale),
                              static_cast<int>(static_cast<float>(window.height) * c.scale)};
        const std::optional<LabelToDraw> drawn = labelToDraw(label, shown, c.scale);
        // Once both agree, an empty result has nothing more to compare, and a drawn one means the
        // expected box is there to dereference.
        ASSERT_EQ(drawn.has_value(), c.box.has_value()) << c.what;
        if (!drawn) continue;
        EXPECT_EQ(drawn->box, *c.box) << c.what;
        // The addresses are compared because the result must refer to this very label, not to a
        // copy.
        EXPECT_EQ(&drawn->label, &label) << c.what;
        EXPECT_EQ(boxOf(label, c.scale), *c.box) << c.what << ": the box the focus is drawn around";
    }
}

TEST(LabelDrawing, TheFontIsRenderedAtTheScaleAndTheLabelsInCreationOrder) {
    HeadlessBackend backend;
    OneWindow form(backend);
    Font bold{.face = "Arial", .sizePoints = 12.0f, .weight = 700, .italic = true};
    Label first(form, {.name = "first", .font = bold, .left = 0, .top = 0, .width = 300, .height = 300});
    Label hidden(form, {.name = "hidden", .left = 0, .top = 0, .width = 300, .height = 300, .visible = false});
    // 3000 twips are 200 pixels, or 250 at scale 1.25, well beyond the 125 shown; the label made
    // after it, at 25, is inside.
    Label past(form, {.name = "past", .left = 3000, .top = 0, .width = 300, .height = 300});
    Label last(form, {.name = "last", .left = 300, .top = 300, .width = 300, .height = 300});
    std::vector<std::string> drawn;
    // 125 x 100 is the 100 x 80 window at scale 1.25.
    forEachLabelToDraw(form, {125, 100}, 1.25f, [&](const LabelToDraw& label) {
        drawn.push_back(label.label.Name());
        // Names are recorded for each label handed over, but only the first was given the bold
        // font.
        if (&label.label != &first) return;
        EXPECT_EQ(label.font.face, "Arial");
        // 12 points times 1.25 are 15; face, weight and slant do not change with the scale.
        EXPECT_FLOAT_EQ(label.font.sizePoints, 15.0f);
        EXPECT_EQ(label.font.weight, 700);
        EXPECT_TRUE(label.font.italic);
    });
    // Comparing the whole list checks at once that the hidden and the outlying label are left out
    // and that the order is kept.
    EXPECT_EQ(drawn, (std::vector<std::string>{"first", "last"}));
    EXPECT_FLOAT_EQ(first.font().sizePoints, 12.0f) << "the label keeps its own size";
}
