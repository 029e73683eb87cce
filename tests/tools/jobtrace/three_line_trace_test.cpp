// The trace of a three-line job against values worked out by hand from the job and the
// sample machine (200 steps per mm on X and Y, 400 on Z), so the expected trace file is
// not its own only witness. Only counts and step totals are checked here: they follow
// from the job's geometry whatever the ramps do.
#include <gtest/gtest.h>

#include <array>
#include <vector>
#include <string>

#include "motion/record_text.h"
#include "data/shared/record_fields.h"
#include "trace_files.h"

namespace tracetest {
namespace {

// G1 X10 F600 / G1 Y5 / G0 X2.5 Z-1, from X0 Y0 Z0 in millimetres.
const std::string kJob = kTraceFolder + "/jobs/THREE.TAP";

struct RecordCase {
    const char* what;
    std::uint8_t kind;
    std::int32_t ticks;
    std::array<long long, 3> steps;  // X, Y, Z
};

TEST(ThreeLineTrace, RecordsAndEndStepsMatchTheHandWorkedValues) {
    const jobtrace::TraceOutcome outcome = TraceOnSampleMachine(kJob);
    ASSERT_EQ(outcome.failure, "");
    ASSERT_EQ(outcome.lineError, 0) << outcome.text;
    // One record per line that moves; the job's end adds a dwell of 0.3 s and one of
    // 0.06 s (60 and 12 ticks at 200 a second) and the end marker.
    const RecordCase cases[] = {
        {"G1 X10: 10 mm x 200", kRecordMove, 2000, {2000, 0, 0}},
        {"G1 Y5: 5 mm x 200", kRecordMove, 1000, {0, 1000, 0}},
        // X leads with 7.5 mm back; Z's 400 steps ride at 400/1500 of a step a tick,
        // truncated to 8.24, which the engine's accumulator still brings to 400.
        {"G0 X2.5 Z-1", kRecordMove, 1500, {-1500, 0, -400}},
        {"end dwell 0.3 s", kRecordDwell, 60, {0, 0, 0}},
        {"end dwell 0.06 s", kRecordDwell, 12, {0, 0, 0}},
    };
    ASSERT_EQ(outcome.records.size(), std::size(cases) + 1) << outcome.text;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const RecordCase& c = cases[i];
        const void* record = outcome.records[i].data();
        SCOPED_TRACE(std::string(c.what) + ": " + RecordText(record));
        EXPECT_EQ(Load(record, rec::Kind), c.kind);
        EXPECT_EQ(Load(record, rec::Ticks), c.ticks);
        for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(RecordAxisSteps(record, axis), c.steps[static_cast<std::size_t>(axis)]);
    }
    EXPECT_EQ(Load(outcome.records.back().data(), rec::State), kRecordEndOfJob);

    // X 10 - 7.5 = 2.5 mm, Y 5 mm, Z -1 mm; the card's step lines agree with the engine,
    // and X's line pulsed 2000 + 1500 times.
    const std::vector<std::int64_t> end = {500, 1000, -400};
    EXPECT_EQ(outcome.engineSteps, end);
    EXPECT_EQ(outcome.cardSteps, end);
    EXPECT_EQ(outcome.cardPulses, (std::vector<std::int64_t>{3500, 1000, 400}));
    // The card's ticks fall to the records one for one.
    EXPECT_EQ(outcome.text.find("ticksMissing"), std::string::npos) << outcome.text;
    EXPECT_NE(outcome.text.find("ticks tUs="), std::string::npos);
    EXPECT_NE(outcome.text.find(" record=3 count=1500 stepsX=-1500 stepsY=0 stepsZ=-400 "), std::string::npos) << outcome.text;
}

TEST(ThreeLineTrace, ACutTraceEndsAtItsRecordLimit) {
    const jobtrace::TraceOutcome outcome = TraceOnSampleMachine(kJob, {}, 2);
    ASSERT_EQ(outcome.failure, "");
    EXPECT_TRUE(outcome.cut);
    ASSERT_EQ(outcome.records.size(), 2u);
    EXPECT_EQ(RecordAxisSteps(outcome.records[1].data(), 1), 1000);
    EXPECT_NE(outcome.text.find(" cutAtRecords=2 "), std::string::npos) << outcome.text;
}

TEST(ThreeLineTrace, AMissingProgramFolderOrJobIsReportedNotTraced) {
    jobtrace::TraceRequest request;
    request.machineFolder = kTraceFolder + "/no-such-folder";
    request.jobFile = kJob;
    request.pluginFolder = MORVEX_BIN_DIR;
    EXPECT_NE(jobtrace::RunJobTrace(request).failure.find("no-such-folder"), std::string::npos);
    request.machineFolder = kSampleMachine;
    request.jobFile = kTraceFolder + "/jobs/NO-SUCH-JOB.TAP";
    const jobtrace::TraceOutcome outcome = jobtrace::RunJobTrace(request);
    EXPECT_NE(outcome.failure.find("NO-SUCH-JOB.TAP"), std::string::npos) << outcome.failure;
    EXPECT_EQ(outcome.text, "");
}

}  // namespace
}  // namespace tracetest
