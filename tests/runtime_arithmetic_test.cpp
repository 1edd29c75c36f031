// The runtime's numbers overflow into an error, never wrap, and its reports read
// as players of this family of programs know them.

#include <gtest/gtest.h>

#include <limits>

#include "platform/runtime/checked_arithmetic.h"
#include "platform/runtime/runtime_error.h"

using namespace platform;

namespace {
int errorNumberOf(auto&& statement) {
    try {
        statement();
    } catch (const RuntimeError& error) {
        return error.number();
    }
    return 0;
}
}  // namespace

TEST(CheckedArithmetic, IntegersStayInSixteenBitsOrOverflow) {
    EXPECT_EQ(lastIndex(0), -1);  // an empty list runs no loop body
    EXPECT_EQ(lastIndex(32767), 32766);
    EXPECT_EQ(toInteger(-32768), -32768);
    EXPECT_EQ(errorNumberOf([] { toInteger(32768); }), 6);
    EXPECT_EQ(errorNumberOf([] { subtractInteger(-32768, 1); }), 6);
}

TEST(CheckedArithmetic, SinglesRoundToSinglePrecisionOrOverflow) {
    EXPECT_EQ(addSingle(7250, 500), 7750);
    EXPECT_EQ(subtractSingle(8745, 1000), 7745);
    EXPECT_EQ(addSingle(16777216.0f, 1.0f), 16777216.0f);  // rounded to single, as stored
    const Single max = std::numeric_limits<Single>::max();
    EXPECT_EQ(errorNumberOf([&] { addSingle(max, max); }), 6);
    EXPECT_EQ(errorNumberOf([&] { subtractSingle(-max, max); }), 6);
}

TEST(RunTimeErrorReport, GivesNumberMessageAndDetail) {
    EXPECT_EQ(reportText(errors::fileNotFound()), "Run-time error '53':\n\nFile not found");
    EXPECT_EQ(reportText(errors::pathNotFound("/games/x\\Savedata")),
              "Run-time error '76':\n\nPath not found\n\n/games/x\\Savedata");
    EXPECT_EQ(errors::pathFileAccessError().number(), 75);
    EXPECT_EQ(errors::invalidPicture().message(), "Invalid picture");
}
