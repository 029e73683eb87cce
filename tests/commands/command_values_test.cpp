// Conversion of argument slots into command values.
#include "interp/command_values.h"
#include "interp_fixture.h"

namespace interptest {
namespace {

using CommandValuesTest = InterpTest;

// ParseArguments fills slots in the order of its letters, whatever the text's order, and
// StoreArgumentValues copies them into the shared g_CommandValues, so parsing must come first.
TEST_F(CommandValuesTest, GivenSlotsAreNumbersAndTheRestUnset) {
    char text[] = "X1.5 Z-2 F";
    ASSERT_NE(ParseArguments(text, "XYZF"), nullptr);
    // A filler that is neither a result nor the unset mark, so an entry left unwritten shows.
    g_CommandValues.fill(7.0f);
    StoreArgumentValues(4);
    EXPECT_EQ(g_CommandValues[0], 1.5f);
    EXPECT_EQ(g_CommandValues[1], interp::kUnsetValue);
    EXPECT_EQ(g_CommandValues[2], -2.0f);
    EXPECT_EQ(g_CommandValues[3], 0.0f);  // given without digits
    for (int i = 4; i < interp::kCommandValueCount; ++i) {
        EXPECT_EQ(g_CommandValues[i], interp::kUnsetValue) << i;
    }
}

TEST_F(CommandValuesTest, CountsBeyondTheValuesAndSlotsAreBounded) {
    char text[] = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18";
    ASSERT_NE(ParseArguments(text, "18"), nullptr);
    // Asks for more than the 18 slots parsed; slot 17 stays readable through ArgumentValue.
    StoreArgumentValues(30);
    EXPECT_EQ(g_CommandValues[15], 16.0f);
    EXPECT_EQ(ArgumentValue(17), 18.0f);
    EXPECT_EQ(ArgumentValue(30), interp::kUnsetValue);
    EXPECT_EQ(ArgumentValue(-1), interp::kUnsetValue);
    // A negative count stores nothing but still clears old values.
    StoreArgumentValues(-3);
    EXPECT_EQ(g_CommandValues[0], interp::kUnsetValue);
}

}  // namespace
}  // namespace interptest
