// Probing jobs on the engine and the simulated card: the probe input is a function of
// the card's step positions, closed while the tip is at or below a surface z(x, y).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "jobs/runner/job_thread_fixture.h"

namespace digitizetest {

// Status bit the probe is wired to.
inline constexpr int kProbeLine = 5;
inline constexpr double kStep = 1.0 / 1000.0;  // one step of every axis, in units

class ProbeJobTest : public runnertest::JobThreadTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // One job through the runner on this thread, from an idle ring as the job thread's
    // end leaves it; the job's line error.
    int Run(const std::string& jobText);
    // The surface under the probe, in machine units; the probe reads closed while the
    // tip is at or below it (and while `stuck_` holds).
    void SetSurface(std::function<double(double x, double y)> surface) { surface_ = std::move(surface); }
    // Machine position of an axis as the card counted it.
    double CardPosition(int axis) const;
    // The message list's texts, drained.
    std::vector<std::string> MessageTexts();
    std::string ReadProgramFile(const std::string& name) const;
    bool ProgramFileExists(const std::string& name) const;

    std::function<double(double, double)> surface_;
    // A probe that stays closed whatever the surface says.
    std::atomic<bool> stuck_{false};
    // Called with the tip's position (units) at every probe read, before the surface.
    std::function<void(double x, double y, double z, bool closed)> onRead_;
};

}  // namespace digitizetest
