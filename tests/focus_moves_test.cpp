// Where Left and Right take the focus between columns of labels of any height:
// to the label whose middle is nearest the middle of the one left, the upper
// one of two as near.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/focus_moves.h"
#include "platform/runtime/form.h"

using namespace platform;

namespace {
// Lays out small sets of labels on a headless form and asks focusTarget where Left or Right leads
// from one of them. Each case turns its boxes into real labels, lists them in a FocusOrder as grid
// or side, and finds the start by name while doing so. The label that comes back is then compared
// by name. The form serves only as the owner that the labels need.
class Window : public Form {
public:
    explicit Window(Backend& backend)
        : Form(backend, FormSettings{.look = {.title = "t", .clientSize = {400, 400}}, .width = 6000, .height = 6000}) {}
};

struct Box {
    const char* name;
    // In the form's units, 15 to a pixel here: 6000 across a client area of 400 pixels.
    Single left, top, height;
};
}  // namespace

TEST(FocusMoves, LeftAndRightGoToTheNearestMiddleAndTheUpperOfTwoAsNear) {
    struct Case {
        const char* what;
        std::vector<Box> grid;  // every label of the grid; a column is the labels of one left edge
        std::vector<Box> side;
        const char* from;
        FocusMove move;
        const char* to;
    };
    // Distances run between middles, top plus half the height. In the first row "from" has its
    // middle at 300, and 150 and 450 are equally far, so the upper wins. In the fourth, "tall" and
    // "from" both have theirs at 1050, though by tops "short" would be nearer (300 against 900).
    // Grid and side may share a left edge: the list a label is in, not its position, puts the side
    // to the right.
    const Case cases[] = {
        {"a tie between two labels goes to the upper",
         {{"from", 0, 150, 300}},
         {{"upper", 0, 0, 300}, {"lower", 0, 300, 300}},
         "from", FocusMove::Right, "upper"},
        {"a tie to the left goes to the upper too",
         {{"upper", 0, 0, 300}, {"lower", 0, 300, 300}},
         {{"from", 0, 150, 300}},
         "from", FocusMove::Left, "upper"},
        {"from a tall label's middle, not its top",
         {{"tall", 0, 0, 1800}, {"nearTop", 2000, 0, 300}, {"nearMiddle", 2000, 750, 300}},
         {},
         "tall", FocusMove::Right, "nearMiddle"},
        {"to a tall label by its middle, not its top",
         {{"tall", 0, 0, 2100}, {"short", 0, 1200, 300}, {"from", 2000, 900, 300}},
         {},
         "from", FocusMove::Left, "tall"},
        {"the nearest middle, wherever it stands in its column",
         {{"from", 0, 1200, 300}},
         {{"first", 0, 0, 300}, {"second", 0, 600, 300}, {"third", 0, 1050, 300}, {"fourth", 0, 1800, 300}},
         "from", FocusMove::Right, "third"},
    };
    for (const Case& c : cases) {
        HeadlessBackend backend;
        Window window(backend);
        // Held by pointer, so the addresses kept in the order stay valid while this vector grows.
        // Declared after the window, so the labels are destroyed before the form they belong to.
        std::vector<std::unique_ptr<Label>> labels;
        FocusOrder order;
        const Label* from = nullptr;
        const auto make = [&](const Box& box, std::vector<const Label*>& into) {
            labels.push_back(std::make_unique<Label>(
                window, LabelSettings{.name = box.name, .left = box.left, .top = box.top, .width = 900, .height = box.height}));
            into.push_back(labels.back().get());
            // Compared as a string, because two char pointers would compare addresses instead of
            // text.
            if (std::string(box.name) == c.from) from = labels.back().get();
        };
        for (const Box& box : c.grid) make(box, order.grid);
        for (const Box& box : c.side) make(box, order.side);
        ASSERT_NE(from, nullptr) << c.what;
        const Label* to = focusTarget(order, from, c.move);
        ASSERT_NE(to, nullptr) << c.what;
        EXPECT_EQ(to->Name(), c.to) << c.what;
    }
}
