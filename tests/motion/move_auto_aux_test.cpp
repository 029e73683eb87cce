// The automatic aux output: its switching delays and the corner dwell, which measures
// the turn the short way round across 0/360 degrees.
#include <cmath>

#include "data/settings/settings_outputs.h"
#include "data/state/job_mode.h"
#include "move_fixture.h"

namespace {

using movetest::MoveTest;

class AutoAuxTest : public MoveTest {
protected:
    void SetUp() override {
        MoveTest::SetUp();
        g_AutoAux = {};
        g_AutoAux.enabled = 1;
        g_AutoAux.output = 3;
        g_AutoAux.onDelay = 0.25f;
        g_AutoAux.offDelay = 0.3f;
        g_AutoAux.cornerAngle = 10.0f;
        g_AutoAux.cornerDwell = 0.5f;
        g_AutoAux.fileJobsOnly = 1;
        g_JobMode = motion::kJobFile;
    }

    // Ticks of the dwell records queued by the last call, in order.
    std::vector<int> DwellsSince(std::size_t from) {
        std::vector<int> dwells;
        const auto records = Queued();
        for (std::size_t i = from; i < records.size(); ++i) {
            if (records[i].kind == kRecordDwell) dwells.push_back(records[i].ticks);
        }
        return dwells;
    }

    // A move from the current XY position in a direction, 10 units long.
    static void MoveToward(int kind, float degrees) {
        const double radians = degrees * std::acos(-1.0) / 180.0;
        MoveTo(kind, g_AxisPosition[0] + static_cast<float>(10 * std::cos(radians)),
               g_AxisPosition[1] + static_cast<float>(10 * std::sin(radians)));
    }
    static void FeedToward(float degrees) { MoveToward(interp::kCodeG1, degrees); }
};

TEST_F(AutoAuxTest, CornerDwellTakesTheShortWayRound) {
    struct Step {
        const char* name;
        int kind;
        float degrees;
        std::vector<int> dwells;  // ticks, 200 per second
    } path[] = {
        {"first cut: on after its delay", interp::kCodeG1, 0, {50}},
        {"1 degree right", interp::kCodeG1, 359, {}},
        {"from 359 to 1 is 2 degrees", interp::kCodeG1, 1, {}},
        {"and back from 1 to 359", interp::kCodeG1, 359, {}},
        {"a right angle dwells", interp::kCodeG1, 89, {100}},
        {"a rapid: off after its delay", interp::kCodeG0, 89, {60}},
        {"no corner dwell while switching on", interp::kCodeG1, 180, {50}},
    };
    for (const Step& s : path) {
        SCOPED_TRACE(s.name);
        const std::size_t before = Queued().size();
        MoveToward(s.kind, s.degrees);
        EXPECT_EQ(DwellsSince(before), s.dwells);
        EXPECT_EQ(g_AutoAuxState.current, s.kind == interp::kCodeG1 ? 1 : 0);
    }
}

TEST_F(AutoAuxTest, FileJobsOnlyAndImmediateMode) {
    g_JobMode = motion::kJobCommandLine;
    FeedToward(0);
    EXPECT_TRUE(DwellsSince(0).empty());
    EXPECT_EQ(g_AutoAuxState.current, 0);

    g_AutoAux.fileJobsOnly = 0;
    g_AutoAux.immediate = 1;
    FeedToward(0);
    EXPECT_EQ(g_AutoAuxState.current, 1);
    EXPECT_TRUE(DwellsSince(0).empty());
    FeedToward(90);  // a corner, but not in a file job: no dwell
    EXPECT_TRUE(DwellsSince(0).empty());
}

}  // namespace
