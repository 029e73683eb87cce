// A job of lines one step long each, on a fast copy of the sample machine: every record
// is a single tick, so the engine meets the shortest ramps the planner hands it, line after
// line, and the job must still end with every step on the card.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>

#include "corpus_rig.h"
#include "fast_machine.h"

namespace corpustest {
namespace {

struct OneStepJob {
    const char* name;
    char axis;  // the axis the lines walk
    int axisIndex;
    double length;  // of one line
    int stepsPerLine;
    int lines;
    const char* feed;
};

void PrintTo(const OneStepJob& job, std::ostream* out) { *out << job.name; }

class OneStepLinesTest : public CorpusRunTest, public ::testing::WithParamInterface<OneStepJob> {
protected:
    void SetUp() override {
        // The job takes well under a second of card time at full speed.
        cardSecondsBudget_ = 60.0;
        CorpusRunTest::SetUp();
    }

    std::string MachineIni(std::string text) const override {
        int replaced = 0;
        std::string fast = FastMachineIni(text, replaced);
        EXPECT_EQ(replaced, 6) << "the sample's axis lines moved";
        return fast;
    }

    // The job file, written into the program folder: its name to run.
    std::string WriteJob(const OneStepJob& job) const {
        const std::string name = "ONESTEP.TAP";
        std::ofstream out(folder_.Path() + "/" + name, std::ios::binary);
        out << "G21 G90 G17\nG0 X0 Y0 Z0\n" << job.feed << "\n";
        char line[64];
        for (int i = 1; i <= job.lines; ++i) {
            std::snprintf(line, sizeof line, "G1 %c%.4f\n", job.axis, i * job.length);
            out << line;
        }
        out << "M2\n";
        return name;
    }
};

TEST_P(OneStepLinesTest, EndsWithEveryStepOnTheCard) {
    const OneStepJob& job = GetParam();
    const CorpusResult result = RunJobText(WriteJob(job));
    ASSERT_TRUE(result.drained) << "the job never ended";
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(result.stepLinesAgree);
    const double end = job.lines * job.length;
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        const bool walked = axis == job.axisIndex;
        EXPECT_EQ(result.cardPulses[axis], walked ? job.lines * job.stepsPerLine : 0) << "axis " << axis;
        EXPECT_NEAR(result.position[axis], walked ? end : 0.0, 1e-6) << "axis " << axis;
        EXPECT_NEAR(result.cardPosition[axis], walked ? end : 0.0, 1e-6) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(FastMachine, OneStepLinesTest,
                         ::testing::Values(OneStepJob{"X", 'X', 0, 0.005, 1, 12'000, "F6000"},
                                           OneStepJob{"Z", 'Z', 2, 0.0025, 1, 4'000, "F3000"},
                                           OneStepJob{"XTwoSteps", 'X', 0, 0.01, 2, 6'000, "F6000"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corpustest
