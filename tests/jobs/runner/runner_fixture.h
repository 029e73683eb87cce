// A job run end to end: RunJobStep in a loop, lines executed by the interpreter, the ring
// drained by the real engine on the simulated card with its clock stepped by hand.
#pragma once

#include <string>
#include <vector>

#include "../../motion/e2e/ring_run_fixture.h"
#include "platform/temp_folder.h"

namespace runnertest {

class JobRunTest : public e2etest::RingRunTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `text` as the file `name` under the program folder.
    void WriteFile(const std::string& name, const std::string& text);
    // Runs the job to its end and until the card has executed all of it; returns the
    // line error the job ended with.
    int RunJob(const std::string& jobText);
    // One step of the job; the card runs one slice after it.
    int Step(const std::string& jobText);
    // Seconds of the dwell records released so far, in ring order.
    std::vector<double> DwellSeconds() const;
    double CardSeconds() const;

    testing_support::TempFolder folder_;
};

}  // namespace runnertest
