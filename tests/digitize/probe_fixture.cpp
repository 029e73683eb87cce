// The probing fixture: the probe wired to the card and the commands registered.
#include "probe_fixture.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "files/settings_file/default_settings_parts.h"
#include "digitize/digitize_commands.h"
#include "digitize/probe_state.h"
#include "data/settings/settings_motion.h"
#include "motion/compensation_maps.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "motion/move_execution.h"
#include "motion/record_writers.h"
#include "data/state/run_state.h"
#include "data/shared/shared_fields.h"
#include "tests/motion/message_lines.h"

namespace digitizetest {

// Gives probing tests a simulated probe on one input line of the card, with helpers to run a job
// and inspect its results. SetUp registers the commands, sets known speeds and travels and
// installs a model that turns the card's step counts into a position and closes the probe at the
// surface. Tests may swap the surface or hold the probe stuck while the model stays installed.
// TearDown must take the model away before the fixture goes.
void ProbeJobTest::SetUp() {
    JobThreadTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(RegisterDigitizeCommands(), 1);
    ResetProbeState();
    // The defaults go in before the test values below, which would otherwise be overwritten.
    SetDigitizeDefaults();
    g_ScanType = 2;
    g_ProbeSettings.p = 60.0f;
    g_ProbeSettings.f = 300.0f;
    g_ProbeTravel = 5.0f;
    g_ProbeDepth = 5.0f;
    g_ProbeLift = 1.0f;
    g_AxisMap = CAxisMap{};
    // Probe moves run the engine on the slow loop count of the default settings, so it
    // stays a few ticks ahead of the card.
    g_DefaultSlowLoops = 6;
    g_ProbeEngineVar = 1;
    // Rapids at 300 units per minute, feeds at 120 until a line sets its own.
    SetFeedRate("111     ", 300.0f, motion::kFeedRapid);
    SetFeedRate("111     ", 120.0f, motion::kFeedNormal);
    Store(g_SharedMemory, shm::ProbeAxis, 2);
    Store(g_SharedMemory, shm::ProbeInput, std::uint8_t{0});
    Store(g_SharedMemory, shm::InputPort, 0, 0);
    Store(g_SharedMemory, shm::InputBit, 0, 1u << kProbeLine);
    // An idle pattern of 0 matches the model, which clears the probe's bit while it is open.
    Store(g_SharedMemory, shm::InputIdlePattern, 0, 0u);
    Store(g_SharedMemory, shm::ProbeArmed, std::uint8_t{0});
    Store(g_SharedMemory, shm::ProbeDebounce, 0);
    // Far below any reachable height, so nothing is touched until a test sets its own surface.
    surface_ = [](double, double) { return -1e9; };
    card_->SetInputModel([this](const cardsim::StepPositions& p, uint32_t lines) {
        const double x = static_cast<double>(p[0]) * kStep;
        const double y = static_cast<double>(p[1]) * kStep;
        const double z = static_cast<double>(p[2]) * kStep;
        // The half step keeps rounding from missing the step that lands exactly on the surface.
        const bool closed = stuck_.load() || z <= surface_(x, y) + kStep / 2;
        // The state is already decided here, so a callback that changes stuck_ takes effect at the
        // next read.
        if (onRead_) onRead_(x, y, z, closed);
        const uint32_t bit = 1u << kProbeLine;
        // The other input lines pass through unchanged.
        return closed ? lines | bit : lines & ~bit;
    });
}

void ProbeJobTest::TearDown() {
    // The model captures this fixture and must not be called once it is gone.
    card_->SetInputModel(nullptr);
    ResetProbeState();
    JobThreadTest::TearDown();
}

int ProbeJobTest::Run(const std::string& jobText) {
    // Clearing the queue and captures lets one test run several jobs; the card keeps its position
    // between them.
    ResetMotionQueue();
    RestartCaptures();
    return RunJob(jobText);
}

double ProbeJobTest::CardPosition(int axis) const {
    return static_cast<double>(card_->State().lines[axis].position) * kStep;
}

std::vector<std::string> ProbeJobTest::MessageTexts() {
    // Draining means a second call returns only later messages.
    std::vector<std::string> texts;
    for (const CCmdDisplayMsg& line : DrainMessages()) texts.push_back(line.text);
    return texts;
}

std::string ProbeJobTest::ReadProgramFile(const std::string& name) const {
    // Binary mode keeps line ends as written. A missing file gives an empty string, so
    // ProgramFileExists is needed to tell it from an empty one.
    std::ifstream in(folder_.Path() + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool ProbeJobTest::ProgramFileExists(const std::string& name) const {
    return std::filesystem::exists(folder_.Path() + "/" + name);
}

}  // namespace digitizetest
