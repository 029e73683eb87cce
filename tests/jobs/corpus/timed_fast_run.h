// A job on the fast copy of the sample machine timed on the simulated card's clock, from
// its first step to its last, with every tick held to the axes' velocities and
// accelerations as it runs.
#pragma once

#include <string>

#include "corpus_rig.h"

namespace corpustest {

class TimedFastRunTest : public CorpusRunTest {
protected:
    // A card-time budget of a minute and the sample machine's BUFFER= of 5,000 records.
    void SetUp() override;
    std::string MachineIni(std::string sampleText) const override;

    // Runs the job in the program folder; the card seconds from its first step to its
    // last, or -1 when it made none. A tick past an axis's limits fails the test.
    double RunTimed(const std::string& jobName, CorpusResult& result);
};

}  // namespace corpustest
