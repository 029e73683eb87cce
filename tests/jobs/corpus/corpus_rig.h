// The corpus rig: a job file written by others run on the sample machine, line by line
// through the job runner onto the real engine on the simulated card, to its end.
//
// The rig copies the sample program folder's files into a temporary program folder and
// loads its MORVEX.INI and CNC.MAC, so a job runs with the macros, sub-programs and
// settings the sample machine ships with. The rig keeps its own ring and card (a card that is there, not demo
// mode) and opens the soft limits, because the jobs come without work offsets for that
// machine's table. The card clock runs by hand, one interrupt's
// worth of ticks at a time, and only while the job waits for the machine, so a long job
// costs time in proportion to its steps, not to its card time.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../runner/runner_fixture.h"
#include "platform/cardsim/sim_card.h"

namespace corpustest {

// How a job ended and where the machine stood.
struct CorpusResult {
    int error = -1;         // g_LineError when the job ended; 0 ran to its end
    std::string errorText;  // g_LineErrorText with it
    int line = 0;           // the line counter when the job ended
    // The planner's end position, in the units in force at the end (the program's).
    std::array<double, e2etest::kAxes> position{};
    // The position the engine counted in steps, in the same units; within one step of
    // the planner's, which truncates its targets to whole steps.
    std::array<double, e2etest::kAxes> cardPosition{};
    // The length of one step of each axis in those units.
    std::array<double, e2etest::kAxes> stepLength{};
    int currentUnit = 0;    // g_CurrentUnit at the end
    double cardSeconds = 0.0;
    bool drained = false;   // the run ended and the card executed every tick it was sent
    // Each axis's step line on the card stands where the engine counted it.
    bool stepLinesAgree = false;
    // The pulses each axis's step line on the card put out, either way.
    std::array<std::int64_t, e2etest::kAxes> cardPulses{};
};

// The full path of a corpus file kept with the tests (`group` "gcode", "gcode-extra",
// ...), or an empty text when it is missing.
std::string CorpusFile(const std::string& group, const std::string& name);

class CorpusRunTest : public runnertest::JobRunTest {
public:
    // One interrupt's worth of card time; every interrupt it raised is served.
    void AdvanceOneInterrupt();

protected:
    void SetUp() override;
    void TearDown() override;

    // The sample machine's MORVEX.INI as the job's machine has it; a test of another
    // machine changes its lines here, before the rig loads it.
    virtual std::string MachineIni(std::string sampleText) const { return sampleText; }
    // True: the soft limits stay as the settings file sets them up, for a test of the
    // machine as it ships.
    virtual bool KeepsSoftLimits() const { return false; }

    // Hands every tick the card executes to `watcher`, a batch per interrupt, and keeps no
    // log of its own, so a long job can be checked tick by tick in little memory.
    void WatchTicks(std::function<void(const std::vector<cardsim::ExecutedTick>&)> watcher);

    // Called after each interrupt's worth of card time, for a test that follows the card
    // as it moves.
    std::function<void()> afterInterrupt_;

    // Card time a job may take before it counts as never ending; a job that should end in
    // seconds sets less, so a machine that stalls fails quickly instead of running on.
    double cardSecondsBudget_ = 100'000.0;

    // Copies the job file into the program folder and runs it to its end.
    CorpusResult RunCorpusJob(const std::string& path);
    // Runs a job already in the program folder (or a command line).
    CorpusResult RunJobText(const std::string& jobText);

private:
    std::function<void(const std::vector<cardsim::ExecutedTick>&)> tickWatcher_;
};

}  // namespace corpustest
