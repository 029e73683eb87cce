// The sample machine's own jobs run inside the soft limits it starts with, to their ends.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "corpus_rig.h"
#include "motion/soft_limits.h"

namespace corpustest {
namespace {

struct SampleRun {
    const char* name;
    double x, y, z;  // where the job ends
};

void PrintTo(const SampleRun& job, std::ostream* out) { *out << job.name; }

class SampleJobsTest : public CorpusRunTest, public ::testing::WithParamInterface<SampleRun> {
protected:
    void SetUp() override {
        CorpusRunTest::SetUp();
        if (HasFatalFailure()) return;
        // The fences of the sample's MORVEX.INI (LOLIM=, HILIM=), on as its SOFTLIM=1 starts
        // them; the rig opened them for jobs written for other tables.
        const float low[motion::kLimitAxes] = {0.0f, 0.0f, -100.0f, 1e8f, 1e8f, 1e8f};
        const float high[motion::kLimitAxes] = {600.0f, 400.0f, 50.0f, 1e8f, 1e8f, 1e8f};
        SetSoftLimitLow(low);
        SetSoftLimitHigh(high);
        EnableSoftLimits(1);
    }
};

TEST_P(SampleJobsTest, RunInsideTheSampleMachinesSoftLimits) {
    const SampleRun& job = GetParam();
    const CorpusResult result = RunCorpusJob(std::string(MORVEX_SOURCE_DIR) + "/examples/machine/" + job.name);
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.drained);
    EXPECT_NEAR(result.position[0], job.x, 1e-4);
    EXPECT_NEAR(result.position[1], job.y, 1e-4);
    EXPECT_NEAR(result.position[2], job.z, 1e-4);
}

TEST_F(SampleJobsTest, AMovePastTheTableEndsWithTheSoftLimitError) {
    const CorpusResult result = RunJobText("G0 X700");
    EXPECT_EQ(result.error, 8);
    EXPECT_EQ(result.errorText, "[X+]");
    EXPECT_NEAR(result.cardPosition[0], 0.0, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleJobsTest,
                         ::testing::Values(SampleRun{"SQUARE.TAP", 0.0, 0.0, 5.0}, SampleRun{"CIRCLE.TAP", 0.0, 0.0, 5.0},
                                           SampleRun{"SLOT.TAP", 1.5, 2.5, 5.0}),
                         [](const auto& info) {
                             const std::string name = info.param.name;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace corpustest
