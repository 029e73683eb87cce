// The sample machine's jobs run while the process is in a decimal-comma locale, as it is
// under the screen for an operator with such a language: settings, macros, job lines and
// arc chords read as they are under the locale the tests start in, to the same end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "corpus_rig.h"
#include "platform/comma_locale.h"

namespace corpustest {
namespace {

struct SampleJob {
    const char* file;
    double x, y, z;  // the end position in millimetres, worked out from the job
};

void PrintTo(const SampleJob& job, std::ostream* out) { *out << job.file; }

const SampleJob kSampleJobs[] = {
    {"SQUARE.TAP", 0.0, 0.0, 5.0},
    {"CIRCLE.TAP", 0.0, 0.0, 5.0},
    {"SLOT.TAP", 1.5, 2.5, 5.0},
};

class SampleJobCommaTest : public CorpusRunTest, public ::testing::WithParamInterface<SampleJob> {
protected:
    CorpusResult RunSample() {
        return RunCorpusJob(std::string(MORVEX_SOURCE_DIR) + "/examples/machine/" + GetParam().file);
    }
};

TEST_P(SampleJobCommaTest, EndsWhereItEndsUnderTheStartingLocale) {
    const SampleJob& job = GetParam();
    const CorpusResult plain = RunSample();
    ASSERT_EQ(plain.error, 0) << plain.errorText << " at line " << plain.line;
    const double expected[] = {job.x, job.y, job.z};
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_NEAR(plain.position[axis], expected[axis], 5e-5) << "axis " << axis;
    }

    // A fresh machine, its settings and macros read again under the comma locale.
    TearDown();
    testing_support::CommaLocale comma;
    SetUp();
    if (!comma.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma.Why();
    const CorpusResult commaRun = RunSample();
    EXPECT_EQ(commaRun.error, 0) << commaRun.errorText << " at line " << commaRun.line;
    EXPECT_TRUE(commaRun.drained);
    EXPECT_EQ(commaRun.line, plain.line);
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        EXPECT_EQ(commaRun.position[axis], plain.position[axis]) << "axis " << axis;
        EXPECT_EQ(commaRun.cardPosition[axis], plain.cardPosition[axis]) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleMachine, SampleJobCommaTest, ::testing::ValuesIn(kSampleJobs),
                         [](const ::testing::TestParamInfo<SampleJob>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
}  // namespace corpustest
