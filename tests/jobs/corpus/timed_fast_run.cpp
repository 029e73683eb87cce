/*
 * Times a job by watching the ticks the card executes: the watcher set before the run feeds the
 * limit checks and notes the step times, from which the duration is taken once the run returns.
 */
#include "timed_fast_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "fast_machine.h"
#include "step_log_limits.h"

namespace corpustest {

void TimedFastRunTest::SetUp() {
    cardSecondsBudget_ = 60.0;
    ringRecords_ = 5000;
    CorpusRunTest::SetUp();
}

std::string TimedFastRunTest::MachineIni(std::string sampleText) const {
    int replaced = 0;
    std::string fast = FastMachineIni(sampleText, replaced);
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong count fails the test
    // but the text is still returned.
    EXPECT_EQ(replaced, 6) << "the sample's axis lines moved";
    return fast;
}

double TimedFastRunTest::RunTimed(const std::string& jobName, CorpusResult& result) {
    // Negative means no step yet, so a first step at 0 ps still counts.
    std::int64_t firstStepPs = -1;
    std::int64_t lastStepPs = 0;
    StepLogLimits limits(LoadedAxisLimits(e2etest::kAxes));
    WatchTicks([&](const std::vector<cardsim::ExecutedTick>& ticks) {
        limits.Take(ticks);
        for (const cardsim::ExecutedTick& tick : ticks) {
            if (tick.stepBits == 0) continue;
            if (firstStepPs < 0) firstStepPs = tick.startPs;
            // Start times only, so the last step's own period is left out: steps starting at 0, 50
            // and 100 µs give 100 µs.
            lastStepPs = tick.startPs;
        }
    });
    result = RunJobText(jobName);
    for (const std::string& fault : limits.Faults()) ADD_FAILURE() << fault;
    if (firstStepPs < 0) return -1.0;
    const double seconds = static_cast<double>(lastStepPs - firstStepPs) / cardsim::kPsPerSecond;
    ::testing::Test::RecordProperty("CardSeconds", std::to_string(seconds));
    return seconds;
}

}  // namespace corpustest
