// Start-up with an axis map: the card's counters start at the corrected steps of the
// position CNC.POS kept.
#include "data/settings/settings_axes.h"
#include "motion/compensation_maps.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

TEST_F(StartupTest, TheCardStartsAtTheCorrectedStepsOfTheKeptPosition) {
    WriteFile("MORVEX.INI",
              "UNIT=MM\nDEMOMODE=1\nAXISSPEC=P0 R200 A500 F250\nAXISMAP=S0 E100 M10\nAXISVEL=R6000 F1500\n"
              "AXISSPEC=P1 R200 A500 F250\nAXISVEL=R6000 F1500\nAXISSPEC=P2 R400 A300 F150\n"
              "AXISVEL=R3000 F750\n");
    WriteFile("CNC.POS", "[Do Not Change This File]\nUNIT=MM\nPOS=X25.000000Y-1.000000Z0.500000\nEF!\n");
    WriteFile("XMAP.POS",
              "[Do Not Change This File]\nUNIT=MM\nHEADER=S0.0000 E100.0000 M10.0000\n"
              "P=N2 A0.0100\nP=N3 A0.0200\n");
    ASSERT_TRUE(Start()) << ::testing::PrintToString(BoxTexts());
    ASSERT_EQ(g_AxisMap.axisInEffect[0], 1);
    ASSERT_FLOAT_EQ(g_StepsPerUnit[0], 1000.5f);
    // X at 25 mm: 25012.5 steps truncated to 25012, and half-way from 0.01 to 0.02 mm,
    // 0.015 x 1000.5 = 15.0075 steps: 25027.0075, rounded. Y has no table: truncated.
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 0), 25027);
    EXPECT_EQ(Load(g_SharedMemory, shm::AxisPosition, 1), -1000);
}

}  // namespace
}  // namespace startuptest
