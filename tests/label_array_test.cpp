// A label array's elements: which indexes exist, how many there are, and what
// is refused.

#include <gtest/gtest.h>

#include <functional>

#include "platform/headless/headless_backend.h"
#include "platform/runtime/form.h"
#include "platform/runtime/label_array.h"
#include "platform/runtime/runtime_error.h"

using namespace platform;

namespace {

int errorNumberOf(const std::function<void()>& statement) {
    try {
        statement();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}

}  // namespace

// Count counts the elements loaded, not the indexes up to the highest: an
// array may have gaps, and an index in one is missing as any other that was
// never loaded.
TEST(LabelArrayTest, CountsLoadedElementsAndRefusesTheGapsBetweenThem) {
    HeadlessBackend backend;
    Form form(backend, FormSettings{.look = {.title = "t", .clientSize = {100, 100}}, .width = 1500, .height = 1500});
    LabelArray array(form, {.name = "Label1", .caption = "zero", .width = 300, .height = 300});
    EXPECT_EQ(array.Count(), 1);
    array.Load(5);
    EXPECT_EQ(array.Count(), 2);
    EXPECT_EQ(array(5).Caption(), "zero") << "made with element 0's settings";
    EXPECT_FALSE(array(5).Visible());
    for (const int missing : {1, 2, 3, 4, 6, -1, 32767})
        EXPECT_EQ(errorNumberOf([&] { array(static_cast<Integer>(missing)); }), 340) << missing;
    EXPECT_EQ(errorNumberOf([&] { array.Load(5); }), 360);
    EXPECT_EQ(errorNumberOf([&] { array.Load(-1); }), 381);
    array.Load(3);
    EXPECT_EQ(array.Count(), 3);
    EXPECT_EQ(errorNumberOf([&] { array(4); }), 340);
    EXPECT_EQ(form.labels().size(), 3u);
}
