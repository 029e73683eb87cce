// The home file: its lines worked out by hand, where it goes, and its writing on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/temp_folder.h"
#include "ui/core/jobs/home_file.h"

namespace uicore {
namespace {

using testing_support::ReadAll;
using Lines = std::vector<std::string>;

// The tests pin down the text that HomeFileLines builds from a unit number and a list of axes,
// then the path and the writing of the finished file. Axes appear in the order given; the vertical
// ones go to G53 zero on a line before the others move to their work zero.
TEST(HomeFileTest, VerticalAxesTakeTheWorkOffsetOffAndGoToMachineZero) {
    const std::vector<HomeAxis> axes = {{'X', 1.0f, 0.25f, false}, {'Y', 2.0f, 0.0f, false}, {'Z', 3.0f, 0.5f, true}};
    // Z is vertical, so 3.0 less its offset 0.5 gives 2.5. X is not, so its 0.25 is ignored.
    EXPECT_EQ(HomeFileLines(2, axes), (Lines{"L92", "G22", "G92.1 X1.000000 Y2.000000 Z2.500000 ", "G53 Z0 ",
                                             "L90 G0 X0 Y0 ", "G23"}));
    EXPECT_EQ(HomeFileLines(0, axes)[1], "G20");
    EXPECT_EQ(HomeFileLines(1, axes)[1], "G21");
}

TEST(HomeFileTest, TwoVerticalAxesAndARotaryOne) {
    const std::vector<HomeAxis> axes = {{'X', -1.5f, 9.0f, false}, {'Z', 0.0f, -2.0f, true},
                                        {'W', 4.0f, 1.0f, true}, {'A', 90.0f, 0.0f, false}};
    // Taking off a negative offset adds: Z is 0 - (-2) = 2. The rotary A counts as a non-vertical
    // axis and joins the G0 line.
    EXPECT_EQ(HomeFileLines(0, axes), (Lines{"L92", "G20", "G92.1 X-1.500000 Z2.000000 W3.000000 A90.000000 ",
                                             "G53 Z0 W0 ", "L90 G0 X0 A0 ", "G23"}));
}

TEST(HomeFileTest, AnAbsoluteNameIsUsedAsGivenAnyOtherGoesIntoTheHomeFolder) {
    EXPECT_EQ(HomeFilePath("/jobs/park.h", "/MACHINE/HOMES"), "/jobs/park.h");
    EXPECT_EQ(HomeFilePath("home.h", "/MACHINE/HOMES"), "/MACHINE/HOMES/home.h");
    EXPECT_EQ(HomeFilePath("sub/park.h", "/MACHINE/HOMES/"), "/MACHINE/HOMES/sub/park.h");
}

TEST(HomeFileTest, TheFileEndsEachLineWithALineFeedAndReplacesAnOldOne) {
    testing_support::TempFolder folder;
    const std::string path = folder / "home.h";
    // The old text is longer, so any part left over after the write would show up.
    folder.Write("home.h", "old text that is longer than the new one\n");
    ASSERT_TRUE(WriteHomeFile(path, {"L92", "G23"}));
    EXPECT_EQ(ReadAll(path), "L92\nG23\n");
    // Missing folders are not created; the write just fails.
    EXPECT_FALSE(WriteHomeFile(folder / "no/such/folder/home.h", {"L92"}));
}

}  // namespace
}  // namespace uicore
