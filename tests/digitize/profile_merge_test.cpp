// L810.2 over hand-written profile files: the section filter, the bottoms turned over,
// the joins of bottom slices to their top slices.
#include <gtest/gtest.h>

#include <string>

#include "data/settings/settings_digitize.h"
#include "digitize/profile_scan.h"
#include "probe_fixture.h"

namespace digitizetest {
namespace {

class ProfileMergeTest : public ProbeJobTest {
protected:
    void SetUp() override {
        ProbeJobTest::SetUp();
        if (HasFatalFailure()) return;
        g_FrameScanSettings.offsetT = 0.5f;
        g_FrameScanSettings.offsetB = -0.25f;
        WriteFile("tcenter.txt", "[SEC\n0.000, 0.000, 1.000\n1.000, 0.000, 2.000\n");
        WriteFile("bcenter.txt", "[SEC\n0.500, 0.000, -1.000\n");
        // The top slice 1 ends at (2, 5, 0.4): the join partner of bottom slice 1.
        WriteFile("TS1.txt", "[SEC\n1.000, 5.000, 0.000\n2.000, 5.000, 0.400\n");
        // Bottom slice 1 turned over rises past the top's last z within 0.01 of its X.
        WriteFile("BS1.txt",
                  "[SEC\n-1.000, 5.000, 0.000\n-1.500, 5.000, -0.500\n\n-1.996, 5.000, -1.500\n"
                  "-3.000, 5.000, -2.000\n");
        WriteFile("TS2.txt", "[SEC\n1.000, 7.000, 0.000\n");
        // Turned over, bottom slice 2 stays on the other side of X 0: copied whole.
        WriteFile("BS2.txt", "[SEC\n1.000, 7.000, 0.000\n2.000, 7.000, 0.100\n");
        // Left from another section.
        WriteFile("TS3.txt", "[OLD\n4.000, 9.000, 1.000\n");
        // A bottom slice whose first point already meets its top: no previous point to
        // average, only the closing point of the first point and the top's end.
        WriteFile("TS5.txt", "[SEC\n3.000, 11.000, 0.000\n");
        WriteFile("BS5.txt", "[SEC\n-3.000, 11.000, -1.000\n-3.000, 11.000, -2.000\n");
    }
};

TEST_F(ProfileMergeTest, ASectionMergesWorkedOutByHand) {
    WriteFile("MERGE.TAP", "L810.1 SEC\nL810.2 T F\"MERGED.TXT\"\n");
    ASSERT_EQ(Run("MERGE.TAP"), 0);
    EXPECT_EQ(ReadProgramFile("MERGED.TXT"),
              "[TCenter\n"
              "0.000, 0.000, 1.500\n"
              "1.000, 0.000, 2.500\n"
              "[TS1\n"
              "1.000, 5.000, 0.500\n"
              "2.000, 5.000, 0.900\n"
              "[TS2\n"
              "1.000, 7.000, 0.500\n"
              "[TS5\n"
              "3.000, 11.000, 0.500\n"
              "[BCenter\n"
              "-0.500, 0.000, 0.750\n"
              "[BS1\n"
              "1.000, 5.000, -0.250\n"
              "1.500, 5.000, 0.250\n"
              "1.750, 5.000, 0.575\n"
              "1.998, 5.000, 1.075\n"
              "[BS2\n"
              "-1.000, 7.000, -0.250\n"
              "-2.000, 7.000, -0.350\n"
              "[BS5\n"
              "3.000, 11.000, 0.625\n");
    EXPECT_EQ(g_SectionPending, 0);

    // Without a new L810.1: no centre files, every slice whatever its section line.
    ASSERT_EQ(Run("L810.2 B F\"AGAIN.TXT\""), 0);
    const std::string again = ReadProgramFile("AGAIN.TXT");
    EXPECT_EQ(again.find("Center"), std::string::npos) << again;
    EXPECT_NE(again.find("[TS3\n4.000, 9.000, 1.500\n"), std::string::npos) << again;
    EXPECT_NE(again.find("[BS1\n1.000, 5.000, -0.250\n"), std::string::npos) << again;
}

TEST_F(ProfileMergeTest, RefusalsAndNothingToDo) {
    EXPECT_EQ(Run("L810.2 F\"NONE.TXT\""), 0) << "neither T nor B: nothing";
    EXPECT_FALSE(ProgramFileExists("NONE.TXT"));
    EXPECT_EQ(Run("L810.2 T F\"../OUT.TXT\""), 35);
    EXPECT_EQ(Run("L810.2 T F\"NO/SUCH/OUT.TXT\""), 35) << "an output that cannot be created";
}

}  // namespace
}  // namespace digitizetest
