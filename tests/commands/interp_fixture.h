// Fixture for the interpreter tests: a clean controller with the built-in commands, a
// shared block, a temporary program folder, and recording handlers that stand in for
// command handlers in the table.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/texts/app_object.h"
#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "files/user_data/state.h"
#include "data/settings/stored_positions.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "interp/parser.h"
#include "commands/command_state.h"
#include "interp/state.h"
#include "motion/levels/temp_program.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "data/shared/block_buffer.h"
#include "data/state/job_levels.h"
#include "motion/motion_queue.h"
#include "motion/move_target.h"
#include "motion/programmed_feed.h"
#include "data/shared/record_fields.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/temp_folder.h"

namespace interptest {

// What a recording handler does on entry.
enum class Stage { Request, Cancel, IfFree };

struct RecorderSpec {
    std::string name;     // shown in the call log
    std::string letters;  // parsed with ParseArguments when not empty
    Stage stage;
};

inline std::array<RecorderSpec, 8>& RecorderSpecs() {
    static std::array<RecorderSpec, 8> specs;
    return specs;
}

// "G1(X1 Y2)" for a parse stage with the text it was given, "G1!" for an execute stage,
// joined by blanks. A recorder takes a deferred re-run's '$' mark, then parses its letters.
inline std::string& CallLog() {
    static std::string log;
    return log;
}

inline void LogCall(const std::string& entry) {
    std::string& log = CallLog();
    log += log.empty() ? entry : " " + entry;
}

template <int N>
void Recorder(char* text) {
    const RecorderSpec& spec = RecorderSpecs()[N];
    switch (spec.stage) {
        case Stage::Request: RequestExecuteStage(); break;
        case Stage::Cancel: CancelExecuteStage(); break;
        case Stage::IfFree: RequestExecuteStageIfFree(); break;
    }
    if (text == nullptr) {
        LogCall(spec.name + "!");
        return;
    }
    LogCall(spec.name + "(" + text + ")");
    TakeDeferredMark(text, 0);
    if (!spec.letters.empty()) {
        ParseArguments(text, spec.letters.c_str());
    }
}

// Puts recorder N in place of the built-in handler of `code`.
template <int N>
void InstallRecorder(const char* code, const char* letters, Stage stage) {
    RecorderSpecs()[N] = {code, letters, stage};
    CommandTableEntry* entry = FindCommand(WordCode(code, 1));
    ASSERT_NE(entry, nullptr) << code;
    entry->handler = Recorder<N>;
}

// A clean interpreter over a shared block, a small segment ring and a temporary program
// folder, with the built-in commands registered and the axis letters XYZA.
class InterpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        ResetCommandState();
        ResetMotionState();
        ResetJobLevels();
        ResetMoveTarget();
        ClearProgrammedFeed();
        ResetCurrentTools();
        ResetStoredPositions();
        ResetRegisters();
        ResetCounters();
        ResetAxisPositions();
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZA");
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        g_SharedMemory = block_->Block();
        std::memset(ring_, 0, kRingBytes);
        g_MotionRecords = reinterpret_cast<MotionRecord*>(ring_);
        g_MotionQueueLength = kRingLength;
        ResetMotionQueue();
        CallLog().clear();
        ASSERT_EQ(RegisterBuiltinCommands(), 1);
    }

    void TearDown() override {
        CloseTempProgram();
        ResetCommandState();
        ResetStoredPositions();
        ResetMotionState();
        std::free(ring_);
    }

    // Runs one line as the job runner does; returns the line error.
    int RunLine(const std::string& line) {
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", line.c_str());
        g_LineError = 0;
        ExecuteLine(0);
        return g_LineError;
    }

    // The calls one line makes; the line must end without an error.
    std::string CallsOf(const std::string& line) {
        CallLog().clear();
        EXPECT_EQ(RunLine(line), 0) << line;
        return CallLog();
    }

    int DeferredState() const { return Load(g_SharedMemory, shm::DeferredState); }
    std::string DeferredText() const { return LoadText(g_SharedMemory, shm::DeferredCommandText); }

    // The kinds of the records written to the ring so far, in order.
    std::vector<int> RecordKinds() const {
        std::vector<int> kinds;
        for (int index = 0; index < kRingLength; ++index) {
            if (Load(MotionRecordAt(index), rec::State) != kRecordFree) {
                kinds.push_back(Load(MotionRecordAt(index), rec::Kind));
            }
        }
        return kinds;
    }

    static constexpr int kRingLength = 16;
    static constexpr std::size_t kRingBytes = (sizeof(MotionRecord) * kRingLength + 63) / 64 * 64;

    testing_support::TempFolder folder_;
    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    unsigned char* ring_ = static_cast<unsigned char*>(std::aligned_alloc(64, kRingBytes));
};

// The message-table text of an error code.
inline std::string ErrorText(int code) { return GetApp().m_MessageTable[code].text; }

}  // namespace interptest
