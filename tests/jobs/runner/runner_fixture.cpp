// The job-run fixture: a clean interpreter and job runner over the ring-run machine.
#include "runner_fixture.h"

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_runtime.h"
#include "commands/command_state.h"
#include "machine/machine_commands.h"
#include "jobs/job_state.h"
#include "motion/feed_rate.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/program_flow.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "data/state/job_mode.h"
#include "jobs/job_runner.h"
#include "motion/motion_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "data/shared/record_fields.h"
#include "data/shared/motion_record.h"

namespace runnertest {
namespace {

// Steps of a job that never ends fail the test instead of hanging it.
constexpr int kStepBudget = 4'000'000;
// The DeferredState value at which Step takes a synchronisation point as reached; any other value
// after the step means the runner has moved past it.
constexpr int kSyncReached = 4;

}  // namespace

// The base brings up the machine first, then interpreter and runner state is reset, and only then
// are the commands registered and the temp program opened, so registration starts from cleared
// tables.
void JobRunTest::SetUp() {
    RingRunTest::SetUp();
    // A failed ASSERT in the base leaves only the base's SetUp, so without this check the rest
    // would run on a half-built machine.
    if (HasFatalFailure()) return;
    LoadDefaultMessages(GetApp());
    ResetCommandState();
    ResetJobLevels();
    ResetJobState();
    ResetJobMode();
    ResetProgramFlow();
    // Pads the letters with blanks to eight characters, so the places after Z read as blanks.
    std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
    // The ring machine's three axes as the interpreter sees them: present, unscaled, in
    // absolute distance, with no soft limits.
    for (int axis = 0; axis < e2etest::kAxes; ++axis) {
        Store(g_SharedMemory, shm::AxisPresent, axis, 1);
        g_AxisKinds[axis] = static_cast<std::uint8_t>(axis + 1);
    }
    // Runs over kMaxAxes rather than the three ring axes, so the places of absent axes hold a
    // neutral factor of 1 too.
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_ScaleFactor[axis] = 1.0f;
        g_CornerFactorBase[axis] = 1.0f;
    }
    g_DistanceMode = app::kDistanceAbsolute;
    g_MaxTargetValue = 99999.0f;
    g_RapidScale = 1.0f;
    std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    g_WorkFolder[0] = '\0';
    ASSERT_EQ(RegisterBuiltinCommands(), 1);
    ASSERT_EQ(RegisterMachineCommands(), 1);
    ASSERT_NE(OpenTempProgram(), nullptr);
}

// Streams and the temp program are closed while the machine still stands; the base goes last, as
// the reverse of SetUp.
void JobRunTest::TearDown() {
    CloseJobStreams();
    CloseTempProgram();
    ResetCommandState();
    RingRunTest::TearDown();
}

// Binary mode keeps each newline as the single byte given, and the temporary stream closes at the
// end of the statement, so the file is complete before a job opens it. An existing file of that
// name is replaced.
void JobRunTest::WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(folder_.Path() + "/" + name, std::ios::binary) << text;
}

int JobRunTest::Step(const std::string& jobText) {
    // Read before the step, because the step itself may take the synchronisation point and change
    // the state.
    const bool syncReached = Load(g_SharedMemory, shm::DeferredState) == kSyncReached;
    const int result = RunJobStep(jobText.c_str());
    // The runner took the synchronisation point and cleared the ring.
    if (syncReached && Load(g_SharedMemory, shm::DeferredState) != kSyncReached) RestartCaptures();
    CaptureReleased();
    AdvanceCard();
    return result;
}

// Steps the job until Step returns -1, then waits for the engine and the card to finish. The
// result is the line error, or -1 when the step budget runs out.
int JobRunTest::RunJob(const std::string& jobText) {
    g_LineError = 0;
    int steps = 0;
    while (Step(jobText) != -1) {
        if (++steps > kStepBudget) {
            ADD_FAILURE() << "the job never ended; run flag " << GetQueueRunFlag() << ", card seconds "
                          << CardSeconds();
            // ADD_FAILURE does not leave the function, so this return ends the loop; the streams
            // are then closed by TearDown.
            return -1;
        }
    }
    // Copied before the drain, so the result is the error as it stood when the job ended.
    const int error = g_LineError;
    CaptureReleased();
    EXPECT_TRUE(DriveUntil([] { return GetQueueRunFlag() < 0; })) << "the run never ended";
    // The run flag tells of the engine only; ticks may still wait in the card's FIFO after it
    // drops below 0, hence the second wait.
    EXPECT_TRUE(DriveUntil([this] { return card_->State().fifoFill == 0; }));
    CloseJobStreams();
    return error;
}

std::vector<double> JobRunTest::DwellSeconds() const {
    const double perSecond = motion::kDwellTicksPerSecond;
    std::vector<double> seconds;
    for (const e2etest::CapturedRecord& record : released_) {
        if (Load(record.bytes.data(), rec::Kind) == kRecordDwell) {
            seconds.push_back(static_cast<double>(Load(record.bytes.data(), rec::Ticks)) / perSecond);
        }
    }
    return seconds;
}

// Simulated time, not wall time; both sides become double before dividing, so fractions of a
// second survive.
double JobRunTest::CardSeconds() const {
    return static_cast<double>(card_->NowPs()) / static_cast<double>(cardsim::kPsPerSecond);
}

}  // namespace runnertest
