// Which control a pointer event goes to, and what makes a click.

#include <gtest/gtest.h>

#include "platform/runtime/form.h"
#include "platform/headless/headless_backend.h"
#include "platform/runtime/label.h"
#include "platform/runtime/label_array.h"

#include <memory>

using namespace platform;

namespace {

// A window with two overlapping labels and a background that counts its events.
class TwoLabelForm : public Form {
public:
    // At 15 twips to the pixel, "below" covers pixels 0 to 19 across and "above" 10 to 29, so they
    // share 10 to 19. Members are built in the order they are declared, not as listed here, so
    // "above" must stay declared after "below" to join the form later and lie on top.
    explicit TwoLabelForm(Backend& backend)
        : Form(backend, FormSettings{.look = {.title = "t", .clientSize = {100, 100}}, .width = 1500, .height = 1500}),
          below(*this, settings("below", 0)),
          above(*this, settings("above", 150)) {
        below.onClick = [this] { clicks.push_back("below"); };
        above.onClick = [this] { clicks.push_back("above"); };
    }

    std::vector<std::string> clicks;
    std::vector<std::string> background;
    Label below;
    Label above;
    // Makes the next press on the background throw, once.
    bool failNextMouseDown = false;

protected:
    // The press is recorded before it can throw, so a failing press still shows in the background
    // list. Coordinates arrive in twips and are cut to whole numbers to keep the expected strings
    // short.
    void Form_MouseDown(Integer button, Integer, Single x, Single y) override {
        background.push_back("down " + std::to_string(button) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
        if (failNextMouseDown) {
            // Cleared before the throw, since nothing after it would run; otherwise later presses
            // would fail too.
            failNextMouseDown = false;
            throw errors::fileNotFound("somewhere");
        }
    }
    void Form_MouseUp(Integer button, Integer, Single x, Single y) override {
        background.push_back("up " + std::to_string(button) + " " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }

private:
    // Static, because the constructor calls it while the labels are still being built. The caption
    // repeats the name, which is why the list tests expect "below:below".
    static LabelSettings settings(const char* name, Single left) {
        return {.name = name, .caption = name, .left = left, .top = 0, .width = 300, .height = 300};
    }
};

// Takes pixels, as a backend delivers them; the form converts them to twips for its handlers.
PointerEvent at(int x, int y, Integer button = vbLeftButton, int clicks = 1) {
    return {.button = button, .shift = 0, .position = {x, y}, .clicks = clicks};
}

}  // namespace

TEST(FormEvents, ClickIsALeftPressAndReleaseOnTheSameLabel) {
    HeadlessBackend backend;
    TwoLabelForm form(backend);
    form.run();
    struct Case {
        const char* what;
        PointerEvent press, release;
        std::vector<std::string> clicks;
    };
    // The first row moves a pixel between press and release and still clicks: the label counts,
    // not the exact point. In the last row the press has a click count of 2 and the release a
    // count of 1, so it is the press that rules the click out.
    const Case cases[] = {
        {"plain click below", at(2, 2), at(3, 3), {"below"}},
        {"overlap: the later label is on top", at(15, 2), at(15, 2), {"above"}},
        {"released off the label", at(2, 2), at(50, 50), {}},
        {"released on another label", at(2, 2), at(25, 2), {}},
        // "above" covers pixels 10 to 29 across and 0 to 19 down.
        {"released on the box's last pixel", at(25, 2), at(29, 19), {"above"}},
        {"released just past its right edge", at(25, 2), at(30, 2), {}},
        {"released just past its bottom edge", at(25, 2), at(25, 20), {}},
        {"right button", at(2, 2, vbRightButton), at(2, 2, vbRightButton), {}},
        {"second press of a double-click", at(2, 2, vbLeftButton, 2), at(2, 2), {}},
    };
    for (const Case& c : cases) {
        // One form serves all the rows, so clicks are emptied for each. The background list is
        // left to gather, which lets the check after the loop cover every row, including the
        // releases at 50,50, outside both labels.
        form.clicks.clear();
        form.pointerPressed(c.press);
        form.pointerReleased(c.release);
        EXPECT_EQ(form.clicks, c.clicks) << c.what;
    }
    EXPECT_TRUE(form.background.empty()) << "presses on labels never reach the window";
}

TEST(FormEvents, BackgroundGetsPressAndItsReleaseInTwipsWherever) {
    HeadlessBackend backend;
    TwoLabelForm form(backend);
    form.run();
    form.above.setVisible(false);  // a hidden label is background
    // Pixel 25 lies past "below", which ends at 19, so with "above" hidden nothing but the window
    // is there. The press reports 25 * 15 = 375 and 2 * 15 = 30.
    form.pointerPressed(at(25, 2, vbMiddleButton));
    // The release follows its press even outside the window, so coordinates may be negative or
    // past the size: -4 gives -60 and 200 gives 3000.
    form.pointerReleased(at(-4, 200, vbMiddleButton));
    form.pointerReleased(at(5, 5, vbRightButton));  // its press went elsewhere
    EXPECT_EQ(form.background, (std::vector<std::string>{"down 4 375,30", "up 4 -60,3000"}));
}

TEST(FormEvents, AFailingHandlerIsReportedAndEventsGoOn) {
    HeadlessBackend backend;
    TwoLabelForm form(backend);
    form.run();
    form.failNextMouseDown = true;
    form.pointerPressed(at(50, 50));
    form.pointerReleased(at(50, 50));
    // The exception must end inside pointerPressed and become one report; if it escaped, the test
    // would stop at the press. The count is asserted first because the next line indexes the list.
    ASSERT_EQ(backend.reports.size(), 1u);
    EXPECT_EQ(backend.reports[0], "Run-time error '53':\n\nFile not found\n\nsomewhere");
    form.pointerPressed(at(2, 2));
    form.pointerReleased(at(2, 2));
    EXPECT_EQ(form.clicks, (std::vector<std::string>{"below"}));
}

// Labels go in any order: the form's list keeps the rest bottom to top, and a
// label array's elements, loaded in any order, leave it with the array.
TEST(FormEvents, LabelsLeaveTheFormsListInAnyOrder) {
    HeadlessBackend backend;
    TwoLabelForm form(backend);
    // Lists name and caption together, since the elements of a label array share one name and only
    // their captions tell them apart.
    const auto names = [&form] {
        std::vector<std::string> listed;
        for (const Label* label : form.labels()) listed.push_back(label->Name() + ":" + label->Caption());
        return listed;
    };
    // Held by pointer so that it can be destroyed while "top", made after it, lives on: a removal
    // from the middle of the list.
    auto middle = std::make_unique<Label>(form, LabelSettings{.name = "middle", .caption = "m"});
    Label top(form, LabelSettings{.name = "top", .caption = "t"});
    middle.reset();
    EXPECT_EQ(names(), (std::vector<std::string>{"below:below", "above:above", "top:t"}));
    {
        LabelArray array(form, LabelSettings{.name = "array", .caption = "0"});
        // The form lists elements as they were loaded, 3, 1, 2, and not by index. Element 0 comes
        // first because the array makes it on construction, which also brings the count to 4.
        for (const Integer index : {Integer{3}, Integer{1}, Integer{2}}) {
            array.Load(index);
            array(index).setCaption(std::to_string(index));
        }
        EXPECT_EQ(array.Count(), 4);
        EXPECT_EQ(names(), (std::vector<std::string>{"below:below", "above:above", "top:t", "array:0", "array:3",
                                                     "array:1", "array:2"}));
        // Loading an index twice and asking for one that was never loaded both raise an error,
        // rather than replacing or creating an element.
        EXPECT_THROW(array.Load(2), RuntimeError);
        EXPECT_THROW(array(4), RuntimeError);
    }
    EXPECT_EQ(names(), (std::vector<std::string>{"below:below", "above:above", "top:t"}));
}

// More elements than one block of storage holds, loaded in an order that fills
// blocks out of index order: each keeps its own index, caption and click, and
// element 0's look; all leave the form with the array.
TEST(FormEvents, ALabelArrayOfManyElementsKeepsEachInItsOwnPlace) {
    HeadlessBackend backend;
    TwoLabelForm form(backend);
    // The form's own two labels, so the array's 701 elements should bring the list to 703.
    const std::size_t before = form.labels().size();
    {
        LabelArray array(form, LabelSettings{.name = "array", .caption = "0", .foreColor = 0x00ABCDEF,
                                             .font = {.face = "Face", .sizePoints = 12, .weight = 700, .italic = true},
                                             .alignment = Alignment::Centre, .left = 30, .top = 45});
        std::vector<Integer> clicked;
        // One handler serves the whole array and learns from the index which element was clicked.
        array.onClick = [&clicked](Integer index) { clicked.push_back(index); };
        constexpr Integer kLast = 700;
        std::vector<Integer> order;
        // Loads 700 down to 351, then 1 up to 350, so the highest index comes first and the low
        // ones fill in last.
        for (Integer i = kLast; i > kLast / 2; --i) order.push_back(i);
        for (Integer i = 1; i <= kLast / 2; ++i) order.push_back(i);
        for (const Integer index : order) {
            array.Load(index);
            array(index).setCaption("caption " + std::to_string(index));
            array(index).setTag(std::string(40, static_cast<char>('a' + index % 26)));  // past any in-place string
        }
        ASSERT_EQ(array.Count(), kLast + 1);
        EXPECT_EQ(form.labels().size(), before + static_cast<std::size_t>(kLast) + 1);
        // Starts at 1 because element 0 is the model: its caption is still "0", and it never got a
        // tag.
        for (Integer index = 1; index <= kLast; ++index) {
            const Label& label = array(index);
            EXPECT_EQ(label.Caption(), "caption " + std::to_string(index));
            EXPECT_EQ(label.Tag(), std::string(40, static_cast<char>('a' + index % 26)));
            EXPECT_EQ(label.Name(), "array");
            EXPECT_EQ(label.font().face, "Face");
            EXPECT_EQ(label.font().weight, 700);
            EXPECT_EQ(label.alignment(), Alignment::Centre);
            EXPECT_EQ(label.ForeColor(), 0x00ABCDEFu);
            EXPECT_EQ(label.Left(), 30.0f);
            EXPECT_EQ(label.Top(), 45.0f);
            // A loaded element copies the look and position of element 0 but starts hidden until
            // the program shows it.
            EXPECT_FALSE(label.Visible());
            // Called directly, without a pointer event, to show that the element passes its own
            // index on to the array's handler.
            label.onClick();
        }
        std::vector<Integer> expected(static_cast<std::size_t>(kLast));
        for (Integer index = 1; index <= kLast; ++index) expected[static_cast<std::size_t>(index - 1)] = index;
        EXPECT_EQ(clicked, expected);
    }
    EXPECT_EQ(form.labels().size(), before);
}
