// Waits and line tests on inputs, outputs, virtual inputs and values in jobs on the
// engine and the simulated card, with the input monitor ending the waits.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "data/settings/settings_runtime.h"
#include "interp/state.h"
#include "io_job_fixture.h"

namespace runnertest {
namespace {

// Runs short jobs whose M17 and M18 lines hold the machine or decide whether the next line runs,
// and checks the axis steps and the wait records they leave. RunMonitored polls the monitor
// between job steps and engine slices, and that poll debounces the inputs and releases a wait once
// its condition is met. The released records are captured during the run, so Waits is read only
// after it. The preview cases step the job directly, without the monitor, and look at the
// programmed axis positions instead.
constexpr int kSimulate = 3;
// Engine steps in one unit of travel, so G1 X1 from zero ends at 1000.
constexpr std::int32_t kOneUnit = 1000;

class InputWaitsJobTest : public IoJobTest {
protected:
    // Preview mode and the virtual inputs are globals that would otherwise carry over into the
    // next test.
    void TearDown() override {
        g_PreviewMode = 0;
        g_VirtualInputs[0] = g_VirtualInputs[1] = 0;
        IoJobTest::TearDown();
    }

    // The wait records the job released: mask, wanted-active inputs and mode each.
    struct WaitSeen {
        std::int64_t mask;
        std::int64_t wanted;
        // The tests below expect 1 for a plain wait and 2 for an M17.1 line test.
        std::int32_t mode;
    };
    std::vector<WaitSeen> Waits() const {
        std::vector<WaitSeen> waits;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            if (Load(bytes, rec::Kind) != kRecordWaitInputs) continue;
            waits.push_back({Load(bytes, rec::WaitMask), Load(bytes, rec::WaitWanted), Load(bytes, rec::WaitMode)});
        }
        return waits;
    }
};

struct WaitCase {
    const char* line;
    std::uint32_t linesBefore;  // the inputs while the wait must hold
    std::uint32_t linesAfter;   // the inputs that end it
    std::int64_t mask;
    std::int64_t wanted;
};

// The mask has a bit for each configured input named, and wanted has only those that must be on.
// M17 C1 M18 C2 gives mask 0b11 and wanted 0b01: it holds at 0b11 because input 2 is still on, and
// ends at 0b01.
const WaitCase kWaitCases[] = {
        {"M17 C1 C2", 0b01, 0b11, 0b11, 0b11},
        {"M18 C3", 0b100, 0b000, 0b100, 0},
        {"M17 C1 M18 C2", 0b11, 0b01, 0b11, 0b01},
    {"M17 C1 C70", 0b00, 0b01, 0b01, 0b01},  // 70 is no configured input
};

class InputWaitCases : public InputWaitsJobTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(InputWaitCases, AWaitHoldsTheMachineUntilEveryInputIsInItsWantedState) {
    const WaitCase& c = GetParam();
    {
        SCOPED_TRACE(c.line);
        SetInputs(c.linesBefore);
        int heldPolls = 0;
        bool movedWhileHeld = false;
        pollHook_ = [&] {
            // Polls outside the wait are ignored, since the X move after it is meant to make
            // steps.
            if (!IsInputWaiting()) return;
            if (EngineSteps(0) != 0) movedWhileHeld = true;
            // The lines change only after 3000 held polls, so a wait that ends by itself fails the
            // count below. The hook runs before the debounce, so the new lines are seen in this
            // same poll.
            if (++heldPolls == kHoldSteps) SetInputs(c.linesAfter);
        };
        EXPECT_EQ(RunMonitored(std::string(c.line) + "\nG1 X1 F600\n"), 0);
        EXPECT_GE(heldPolls, kHoldSteps) << "the wait never held";
        EXPECT_FALSE(movedWhileHeld);
        EXPECT_EQ(EngineSteps(0), kOneUnit);
        ASSERT_EQ(Waits().size(), 1u);
        EXPECT_EQ(Waits()[0].mask, c.mask);
        EXPECT_EQ(Waits()[0].wanted, c.wanted);
        EXPECT_EQ(Waits()[0].mode, 1);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, InputWaitCases, ::testing::ValuesIn(kWaitCases));

TEST_F(InputWaitsJobTest, AWaitOnNoConfiguredInputQueuesNothing) {
    // With eight inputs, 9 is past the last and 0 is before the first, and the bare M18 names
    // none. The mask would be empty, so no record is queued and X moves straight away.
    EXPECT_EQ(RunMonitored("M17 C9 C0\nM18\nG1 X1 F600\n"), 0);
    EXPECT_TRUE(Waits().empty());
    EXPECT_EQ(EngineSteps(0), kOneUnit);
}

// An input number past the int range names no input (it was converted out of range).
TEST_F(InputWaitsJobTest, AnInputNumberPastTheIntRangeNamesNoInput) {
    // The second number is one below the smallest 32-bit int and comes from an expression, so both
    // a literal and a computed value are covered.
    EXPECT_EQ(RunMonitored("M17 C66666666666666666666666666666666666666\nM18 C{-2147483649}\nG1 X1 F600\n"), 0);
    EXPECT_TRUE(Waits().empty());
    EXPECT_EQ(EngineSteps(0), kOneUnit);
}

struct LineTestCase {
    const char* lines;  // the test, and what goes before it
    std::uint32_t inputs;
    std::array<int, 2> virtualInputs;
    bool nextLineRuns;
};

const LineTestCase kLineTestCases[] = {
        {"M17.1 C3", 0b100, {}, true},
        {"M17.1 C3", 0b000, {}, false},
        {"M17.1 C3 C4", 0b100, {}, false},
        {"M18.1 C3", 0b000, {}, true},
        {"M18.1 C3", 0b100, {}, false},
        {"M13 C4\nM17.2 C4", 0, {}, true},
        {"M14 C4\nM17.2 C4", 0, {}, false},
        {"M13 C4\nM18.2 C4", 0, {}, false},
        {"M17.2 C200", 0, {}, false},
        {"M17.3 C1 C40", 0, {1, 0}, true},
        {"M17.3 C1 C40", 0, {0, 1 << 7}, true},
        {"M17.3 C1 C40", 0, {2, 0}, false},
        {"M18.3 C1 C40", 0, {1, 1 << 7}, false},
        {"M18.3 C1 C40", 0, {1, 0}, true},
        {"M17.4 C0", 0, {}, false},
        {"M17.4 C2", 0, {}, true},
        {"M17.4 C{(2-2)}", 0, {}, false},
    {"M17.4 C{TR1}", 0, {}, false},  // no tool radius set
        {"M18.4 C0", 0, {}, true},
    {"M18.4 C1", 0, {}, false},
};

class LineTestCases : public InputWaitsJobTest, public ::testing::WithParamInterface<LineTestCase> {};

TEST_P(LineTestCases, ATestDecidesWhetherTheNextLineRuns) {
    const LineTestCase& c = GetParam();
    {
        SCOPED_TRACE(c.lines);
        SetInputs(c.inputs);
        g_VirtualInputs[0] = c.virtualInputs[0];
        g_VirtualInputs[1] = c.virtualInputs[1];
        // X is the line under test, and Y follows it to show that a failed test skips one line and
        // no more.
        EXPECT_EQ(RunMonitored(std::string(c.lines) + "\nG1 X1 F600\nG1 Y1\n"), 0);
        EXPECT_EQ(EngineSteps(0), c.nextLineRuns ? kOneUnit : 0);
        EXPECT_EQ(EngineSteps(1), kOneUnit) << "only one line is skipped";
    }
}
INSTANTIATE_TEST_SUITE_P(Table, LineTestCases, ::testing::ValuesIn(kLineTestCases));

TEST_F(InputWaitsJobTest, AnInputTestIsReadWhereTheMachineGetsToIt) {
    // Input 3 comes on while X moves: a test read when the line was parsed would fail.
    pollHook_ = [this] {
        // Comes on past step 500 of X's 1000, while the machine has yet to reach the test.
        if (EngineSteps(0) > kOneUnit / 2) SetInputs(0b100);
    };
    EXPECT_EQ(RunMonitored("G1 X1 F600\nM17.1 C3\nG1 Y1\n"), 0);
    EXPECT_EQ(EngineSteps(1), kOneUnit);
    // A line test on real inputs travels through the motion queue as a wait record too, marked by
    // its mode.
    ASSERT_EQ(Waits().size(), 1u);
    EXPECT_EQ(Waits()[0].mode, 2);
}

TEST_F(InputWaitsJobTest, TwoTestsOnOneLineAreMultipleCommands) {
    // The job ends with the error before X is queued, so neither test gets to decide anything.
    EXPECT_EQ(RunMonitored("M17.1 C3 M17.4 C1\nG1 X1 F600\n"), interp::kErrorMultipleCommands);
    EXPECT_EQ(EngineSteps(0), 0);
}

struct PreviewCase {
    const char* test;
    bool nextLineRuns;
};

// Without a D word the next line is skipped. D0 lets M17.1 and M18.2 through but not M17.4, and
// M17.3 passes on D1 but not on D2. The plain wait M17 C1 C2 skips nothing.
const PreviewCase kPreviewCases[] = {
        {"M17.1 C3 D0", true}, {"M17.1 C3 D1", false}, {"M17.1 C3", false},  {"M18.2 C4 D0", true},
        {"M17.2 C4", false},   {"M17.3 C1 D1", true},  {"M17.3 C1 D2", false}, {"M17.4 C1 D0", false},
    {"M18.4 C0 D1", false}, {"M17 C1 C2", true},
};

class PreviewCases : public InputWaitsJobTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(PreviewCases, InSimulateNothingIsQueuedAndTheDWordDecides) {
    const PreviewCase& c = GetParam();
    {
        SCOPED_TRACE(c.test);
        // Input 3 is on, so M17.1 C3 would pass if the card were read. Its cases with D1 or no D
        // word still expect a skip, which shows that the inputs play no part.
        SetInputs(0b111);
        WriteFile("MAIN.TAP", std::string(c.test) + "\nG1 X1 F600\nG1 Y1\n");
        ResetMotionQueue();
        released_.clear();
        g_PreviewMode = kSimulate;
        g_LineError = 0;
        int steps = 0;
        // The step budget ends the loop if the job never returns -1, and the position checks below
        // then judge how far it got.
        while (RunJobStep("MAIN.TAP") != -1 && ++steps < kStepBudget) {
        }
        CloseJobStreams();
        g_PreviewMode = 0;
        EXPECT_EQ(g_LineError, 0);
        // Waits looks only at captured records, so the capture must come before the check that
        // none was queued.
        CaptureReleased();
        EXPECT_TRUE(Waits().empty());
        // No engine runs here, so the programmed position is compared, in units and not in steps.
        EXPECT_FLOAT_EQ(g_AxisPosition[0], c.nextLineRuns ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(g_AxisPosition[1], 1.0f);
    }
}
INSTANTIATE_TEST_SUITE_P(Table, PreviewCases, ::testing::ValuesIn(kPreviewCases));

}  // namespace
}  // namespace runnertest
