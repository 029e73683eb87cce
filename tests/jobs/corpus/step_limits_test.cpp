// A corpus job on the sample machine and on its fast copy, every tick the card executes
// held against the axes' configured velocities and accelerations: no axis may run above
// its velocity, not even by the part of a timer count a truncated period would add, and
// no tick may change speed faster than the acceleration allows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corpus_rig.h"
#include "fast_machine.h"
#include "step_log_limits.h"

namespace corpustest {
namespace {

struct LimitsCase {
    const char* name;
    bool fast;
    const char* file;
};

void PrintTo(const LimitsCase& c, std::ostream* out) { *out << c.name; }

class StepLimitsTest : public CorpusRunTest, public ::testing::WithParamInterface<LimitsCase> {
protected:
    std::string MachineIni(std::string text) const override {
        if (!GetParam().fast) return text;
        int replaced = 0;
        std::string fast = FastMachineIni(text, replaced);
        EXPECT_EQ(replaced, 6) << "the sample's axis lines moved";
        return fast;
    }
};

TEST_P(StepLimitsTest, NoAxisRunsAboveItsLimits) {
    const std::string path = CorpusFile("gcode", GetParam().file);
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    StepLogLimits limits(LoadedAxisLimits(e2etest::kAxes));
    WatchTicks([&](const std::vector<cardsim::ExecutedTick>& ticks) { limits.Take(ticks); });
    const CorpusResult result = RunCorpusJob(path);
    ASSERT_TRUE(result.drained);
    EXPECT_EQ(result.error, 0) << result.errorText;
    EXPECT_GT(limits.StepTicks(), 10'000);
    for (const std::string& fault : limits.Faults()) ADD_FAILURE() << fault;
    // The rapids run at their velocity within a timer count: the check sees them.
    EXPECT_GT(limits.WorstRateShare(), 0.9);
    RecordProperty("WorstRateShare", std::to_string(limits.WorstRateShare()));
    RecordProperty("WorstChangeShare", std::to_string(limits.WorstChangeShare()));
}

INSTANTIATE_TEST_SUITE_P(Corpus, StepLimitsTest,
                         ::testing::Values(LimitsCase{"SampleMachine", false, "camotics-compass-text.ngc"},
                                           LimitsCase{"FastMachine", true, "ugs-designer.gcode"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corpustest
