// Jobs that switch outputs and wait for inputs, run through the runner onto the engine on
// the simulated card, with the input monitor's calls made between the job's steps.
//
// The machine has eight inputs on the card's status lines 0-7 (input n on line n-1) and
// eight outputs on the card's output port 4 (output n on bit n-1), all active high with
// a debounce of one poll unless a test configures them otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "interp/state.h"
#include "machine/input_debounce.h"
#include "machine/input_waits.h"
#include "machine/io_image_setup.h"
#include "machine_job_fixture.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"
#include "motion/run_control.h"

namespace runnertest {

class IoJobTest : public MachineJobTest {
protected:
    static constexpr int kInputs = 8;
    static constexpr int kOutputs = 8;
    static constexpr int kOutputPort = 4;
    // Steps the monitor may watch a wait that must hold, and a job that must end.
    static constexpr int kHoldSteps = 3'000;
    static constexpr int kStepBudget = 2'000'000;

    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetIoImage();
        Store(g_SharedMemory, shm::InputCount, static_cast<std::uint8_t>(kInputs));
        for (int j = 0; j < kInputs; ++j) {
            Store(g_SharedMemory, shm::InputPort, j, 0);
            Store(g_SharedMemory, shm::InputBit, j, 1u << j);
            Store(g_SharedMemory, shm::DebounceLimit, j, 1u);
        }
        Store(g_SharedMemory, shm::OutputCount, static_cast<std::uint8_t>(kOutputs));
        for (int i = 0; i < kOutputs; ++i) ConfigureOutput(i + 1, kOutputPort, i);
    }
    void TearDown() override {
        ResetIoImage();
        MachineJobTest::TearDown();
    }

    static void ConfigureOutput(int output, int port, int bit) {
        Store(g_SharedMemory, shm::OutputPort, output - 1, port);
        Store(g_SharedMemory, shm::OutputBit, output - 1, 1u << bit);
    }

    // The inputs' lines on the card: bit n-1 drives input n.
    void SetInputs(std::uint32_t lines) { card_->SetInputLines(lines); }

    // The input monitor's poll: debounce, then a reached wait that has ended released.
    void MonitorPoll() {
        if (pollHook_) pollHook_();
        DebounceInputs();
        if (IsInputWaiting() && CheckInputWaitCondition() == 1) ReleaseInputWait();
    }

    // The card's output port 4 as its wires stand.
    std::uint32_t Port4Lines() const { return card_->State().outputRegister & 0xFF; }
    std::uint32_t Port5Lines() const { return card_->State().outputRegister >> 8 & 0xFF; }

    // Called before each monitor poll; a test changes the inputs or the run state here.
    std::function<void()> pollHook_;

    // Runs `lines` as MAIN.TAP with a monitor poll after each step and between the card's
    // slices once the job's lines are read. The job's line error, or -1 when it never ended.
    int RunMonitored(const std::string& lines) {
        WriteFile("MAIN.TAP", lines);
        ResetMotionQueue();
        released_.clear();
        ticks_.clear();
        RestartCaptures();
        g_LineError = 0;
        for (int step = 0; Step("MAIN.TAP") != -1; ++step) {
            MonitorPoll();
            if (step > kStepBudget) {
                ADD_FAILURE() << "the job never ended; run state " << Load(g_SharedMemory, shm::RunState);
                CloseJobStreams();
                return -1;
            }
        }
        const int error = g_LineError;
        CaptureReleased();
        EXPECT_TRUE(DriveUntil([this] {
            MonitorPoll();
            return GetQueueRunFlag() < 0;
        })) << "the run never ended";
        EXPECT_TRUE(DriveUntil([this] { return card_->State().fifoFill == 0; }));
        CloseJobStreams();
        return error;
    }
};

}  // namespace runnertest
