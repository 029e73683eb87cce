// Canned cycles in jobs: the moves and dwells each cycle makes, as the engine ran them,
// its refusals, and G81.1's program with the output switched around the cycle.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "commands/canned_cycles.h"
#include "interp/state.h"
#include "machine/output_commands.h"
#include "offset_job_fixture.h"

namespace runnertest {
namespace {

// Runs short G-code programs with canned cycles through the job fixture and compares the moves and
// dwells the engine ran with hand-worked traces. A parameterised test takes each program and its
// trace from a table, at 1000 steps per unit. A second test gives lines that have to be refused
// and checks that the card has not moved. The last one maps sixteen outputs, runs G81.1, and
// checks both the temporary program it writes and the state of output 3 from record to record. The
// fixtures build on each other, so each SetUp calls its base first and stops if that failed
// fatally.
constexpr int kPort = 5;
// Output 3 has zero-based index 2, so its mask is 1 << 2 = 4, the same value the mapping in
// DrillWithOutputTest stores for that index.
constexpr std::uint32_t kOutput3 = 1u << 2;

class CannedCycleJobsTest : public OffsetJobTest {
protected:
    void SetUp() override {
        OffsetJobTest::SetUp();
        if (HasFatalFailure()) return;
        // Both distances are 0.05, or 50 steps, and the expected traces depend on it: G73 backs
        // off from -300 to -250, and G83 returns from R at 0 to -250 before it feeds to -600.
        g_CyclePeck = 0.05f;
        g_CycleRetract = 0.05f;
        g_CycleDwell = 0.0f;
        g_CyclePeckDepth = 0.0f;
        // With no remembered dwell, a G82 line without P has nothing to fall back on, which the
        // refusal test needs.
        g_CycleDwellMs = interp::kUnsetValue;
        g_TapAxisOption = kRotarySlot;
        g_TapPitch = 10.0f;
        g_TapDirection = 1;
    }
};

// The planner truncates each target to whole steps, so a hand-worked end may lie one step
// from the card's.
void ExpectTrace(const std::vector<TraceStep>& actual, const std::vector<TraceStep>& expected) {
    // The sizes have to match before the loop indexes both vectors. A fatal assertion here leaves
    // only this helper, so the calling test carries on with its own later checks. Kind and ticks
    // must match exactly; only the end positions get the one-step tolerance.
    ASSERT_EQ(actual.size(), expected.size()) << ::testing::PrintToString(actual);
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].ticks, expected[i].ticks);
        for (int axis = 0; axis < kTraceAxes; ++axis) EXPECT_NEAR(actual[i].end[axis], expected[i].end[axis], 1) << axis;
    }
}

struct CycleCase {
    const char* name;
    const char* job;
    std::vector<TraceStep> trace;
};

// Some ends depend on earlier moves. In G91, Z-0.5 counts from the current height: the first hole
// goes from 200 to 200 - 500 = -300, the second starts at R = 100 and reaches -400, while R stays
// at 100. With Q0.3 the pecks end at -300, -600 and -900, and the last is cut short at -1000. A
// one-step peck still backs off 50 steps, so -1 is followed by 49. In G84, Z-0.5 at pitch 10 is
// 0.05 of a turn: 0.05 x 360 = 18, or 18000 steps, unwound again on the way up.
const CycleCase kCycleCases[] = {
    {"DrillFromAboveRThenTheNextHoleOnlyByX", "G0 Z1\nG81 X1 Y1 Z-0.5 R0.1 F600\nX2\n",
     {Rapid(0, 0, 1'000), Rapid(1'000, 1'000, 1'000), Rapid(1'000, 1'000, 100), Feed(1'000, 1'000, -500),
      Rapid(1'000, 1'000, 100), Rapid(2'000, 1'000, 100), Feed(2'000, 1'000, -500), Rapid(2'000, 1'000, 100)}},
    {"RIsTheCurrentHeightOnTheFirstCycle", "G0 Z0.05\nG81 X1 Y1 Z-0.5 F600\n",
     {Rapid(0, 0, 50), Rapid(1'000, 1'000, 50), Feed(1'000, 1'000, -500), Rapid(1'000, 1'000, 50)}},
    {"G73BreaksTheChipAfterEachPeck", "G73 Z-1 R0 Q0.3 F600\n",
     {Feed(0, 0, -300), Rapid(0, 0, -250), Feed(0, 0, -600), Rapid(0, 0, -550), Feed(0, 0, -900),
      Rapid(0, 0, -850), Feed(0, 0, -1'000), Rapid(0, 0, -950), Rapid(0, 0, 0)}},
    {"G83ReturnsToRAfterEachPeck", "G83 Z-1 R0 Q0.3 F600\n",
     {Feed(0, 0, -300), Rapid(0, 0, 0), Rapid(0, 0, -250), Feed(0, 0, -600), Rapid(0, 0, 0), Rapid(0, 0, -550),
      Feed(0, 0, -900), Rapid(0, 0, 0), Rapid(0, 0, -850), Feed(0, 0, -1'000), Rapid(0, 0, 0)}},
    // A peck shorter than a step (1/1000) is one step: Z-0.003 takes three pecks.
    {"PeckBelowOneStepTakesOneStep", "G73 Z-0.003 R0 Q0.0000001 F600\n",
     {Feed(0, 0, -1), Rapid(0, 0, 49), Feed(0, 0, -2), Rapid(0, 0, 48), Feed(0, 0, -3), Rapid(0, 0, 47), Rapid(0, 0, 0)}},
    {"G73WithQ0DrillsInOnePass", "G73 Z-1 R0 Q0 F600\n", {Feed(0, 0, -1'000), Rapid(0, 0, -950), Rapid(0, 0, 0)}},
    {"G91KeepsTheXYMoveIncrementalAndRAbsolute", "G0 Z0.2\nG91 G81 X1 Z-0.5 R0.1 F600\nX1\n",
     {Rapid(0, 0, 200), Rapid(1'000, 0, 200), Rapid(1'000, 0, 100), Feed(1'000, 0, -300), Rapid(1'000, 0, 100),
      Rapid(2'000, 0, 100), Feed(2'000, 0, -400), Rapid(2'000, 0, 100)}},
    {"G84TurnsForwardGoingDownAndBackComingUp", "G84 Z-0.5 P10 F600\n",
     {Feed(0, 0, -500, 18'000), Feed(0, 0, 0, 0)}},
    {"G74TurnsTheOtherWay", "G74 Z-0.5 P10 F600\n", {Feed(0, 0, -500, -18'000), Feed(0, 0, 0, 0)}},
    {"G82DwellsAtTheBottom", "G82 Z-1 R0 P500 F600\n", {Feed(0, 0, -1'000), DwellTicks(100), Rapid(0, 0, 0)}},
    {"G80EndsTheCycleSoAxisWordsMoveAgain", "G81 Z-1 R0 F600\nG80\nX1\n",
     {Feed(0, 0, -1'000), Rapid(0, 0, 0), Rapid(1'000, 0, 0)}},
};

// TEST_P needs a fixture that is both a test and a parameter source. The base is a plain fixture,
// so the parameter interface is mixed in beside it.
class CycleTraceTest : public CannedCycleJobsTest, public ::testing::WithParamInterface<CycleCase> {};

TEST_P(CycleTraceTest, MakesItsMoves) {
    const CycleCase& c = GetParam();
    WriteFile("MAIN.TAP", c.job);
    ASSERT_EQ(Run("MAIN.TAP"), 0) << g_LineErrorText;
    ExpectTrace(JobTrace(), c.trace);
    // The cycle's own absolute moves leave the program's distance mode as it was.
    EXPECT_EQ(g_DistanceMode, std::string(c.job).find("G91") != std::string::npos ? app::kDistanceIncremental
                                                                                  : app::kDistanceAbsolute);
}

// The case names become part of the test names, so they must be unique and made only of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cycles, CycleTraceTest, ::testing::ValuesIn(kCycleCases),
                         [](const ::testing::TestParamInfo<CycleCase>& info) { return std::string(info.param.name); });

TEST_F(CannedCycleJobsTest, RefusedCyclesMoveNothing) {
    struct Case {
        const char* line;
        int error;
    };
    // Depth has to lie strictly below R: Z0.2 over R0.1 fails, and so does Z0 equal to R0. G82
    // lacks its P and the second G81 its Z.
    const Case cases[] = {
        {"G81 Z0.2 R0.1", interp::kErrorDepthNotBelowRetract},
        {"G81 Z0 R0", interp::kErrorDepthNotBelowRetract},
        {"G82 Z-1 R0", interp::kErrorParameterNotSpecified},
        {"G81 X1 Y1", interp::kErrorParameterNotSpecified},
        {"G84 Z-0.5", interp::kErrorSyntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A cycle can reuse a depth given earlier, as X2 does in the first trace. Clearing it
        // before each case makes sure that G81 X1 Y1 really has no depth.
        g_CycleDepth = interp::kUnsetValue;
        // Only the G84 case gets option 7 in place of the rotary slot, and it expects a syntax
        // error.
        g_TapAxisOption = std::string(c.line).starts_with("G84") ? 7 : kRotarySlot;
        WriteFile("MAIN.TAP", std::string(c.line) + "\n");
        EXPECT_EQ(Run("MAIN.TAP"), c.error);
    }
    EXPECT_TRUE(Moves().empty()) << ::testing::PrintToString(Moves());
    // The position is read once after the whole loop, so steps left over from any of the cases
    // would show here.
    EXPECT_EQ(CardSteps(), (Steps{0, 0, 0, 0}));
}

class DrillWithOutputTest : public CannedCycleJobsTest {
protected:
    // Outputs 1 to 16 on bits 0 to 15 of port 5.
    void SetUp() override {
        CannedCycleJobsTest::SetUp();
        if (HasFatalFailure()) return;
        ResetOutputCommands();
        // The tables are indexed from zero, and OutputBit holds a mask, not a bit number: output
        // 16 is index 15 with mask 1 << 15.
        for (int output = 0; output < 16; ++output) {
            Store(g_SharedMemory, shm::OutputPort, output, kPort);
            Store(g_SharedMemory, shm::OutputBit, output, 1u << output);
        }
        Store(g_SharedMemory, shm::OutputCount, std::uint8_t{16});
        // These two options shape the generated program: 3 appears as C3 in its M11 and M12 lines,
        // 0.5 as the closing G4 D0.50.
        g_CycleOptionH = 3;
        g_CycleOptionW = 0.5f;
    }

    // Returns the text before the 0x1A end mark, or the whole text if there is no mark. A file
    // that can't be opened gives an empty string, so the comparison fails. Binary mode keeps the
    // mark and the line ends as written.
    std::string TempProgram() const {
        std::ifstream file(folder_.Path() + "/CNC.TMP", std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        return all.substr(0, all.find('\x1a'));
    }

    // Per record the engine ran: whether output 3 was on while it ran.
    std::vector<bool> Output3PerRecord() const {
        std::vector<bool> on;
        // A record changes the port only if its mask has the bit for port 5, so the last value is
        // carried over to records that leave the port alone. Before the first change the output
        // counts as off.
        std::uint32_t value = 0;
        for (const e2etest::CapturedRecord& record : started_) {
            const std::uint8_t* bytes = record.bytes.data();
            const int kind = Load(bytes, rec::Kind);
            if (kind != kRecordMove && kind != kRecordDwell) continue;
            if ((Load(bytes, rec::OutputMask) >> kPort & 1) != 0) {
                value = static_cast<std::uint32_t>(Load(bytes, rec::OutputValues, kPort));
            }
            on.push_back((value & kOutput3) != 0);
        }
        return on;
    }
};

TEST_F(DrillWithOutputTest, RunsItsProgramWithTheOutputOnAroundTheCycle) {
    WriteFile("MAIN.TAP", "G0 Z1\nG81.1 X1 Y1 Z-0.5 R0.1\n");
    ASSERT_EQ(Run("MAIN.TAP"), 0) << g_LineErrorText;
    EXPECT_EQ(TempProgram(), "M11 C3\n~G81 X1 Y1 Z-0.5 R0.1\nM12 C3\nG4 D0.50\n");
    const std::vector<TraceStep> trace = JobTrace();
    // The approach, the two settle dwells of M11, the cycle, those of M12, then W.
    ExpectTrace(trace, {Rapid(0, 0, 1'000), DwellTicks(12), DwellTicks(12), Rapid(1'000, 1'000, 1'000), Rapid(1'000, 1'000, 100),
                        Feed(1'000, 1'000, -500), Rapid(1'000, 1'000, 100), DwellTicks(12), DwellTicks(12), DwellTicks(100)});
    const std::vector<bool> on = Output3PerRecord();
    ASSERT_EQ(on.size(), trace.size() + 2);
    // Indices follow the trace: 3 to 6 are the move to the hole, the drop to R, the feed and the
    // return. Index 0 is the approach, 8 the second dwell of M12 and 9 the final dwell. Nothing is
    // asserted for 1, 2 and 7, the dwells next to the switching.
    for (std::size_t i = 3; i < 7; ++i) EXPECT_TRUE(on[i]) << "cycle record " << i;
    EXPECT_FALSE(on[0]);
    EXPECT_FALSE(on[8]);
    EXPECT_FALSE(on[9]);
    EXPECT_EQ(g_MotionMode, 710810);
}

}  // namespace
}  // namespace runnertest
