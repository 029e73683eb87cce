// Dwells, waits, synchronisation points and sub-program calls.
#include "commands/program_flow.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <strings.h>

#include "data/texts/app_object.h"
#include "data/settings/settings_motion.h"
#include "import/bitmap_engrave.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_writers.h"
#include "data/state/job_levels.h"
#include "motion/levels/sub_files.h"
#include "motion/move_target.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

std::int64_t g_DwellMark = 0;
int g_PumpMode = 0;

namespace {

// L252 to L255 engrave an image in direction 0 to 3.
constexpr int kFirstRasterCommand = 252;
constexpr int kErrorAbortedByCommand = 64;  // "Aborted - Aborted By Command"
// CmdDwell needs at least one tick: 0.01 s is 2 ticks and is queued, 0.004 s is 0.8 and is
// dropped.
constexpr int kTicksPerSecond = 200;
constexpr double kPreviewSyncDwellS = 0.1;
constexpr int kRecordKindToSwitches = 1;
constexpr int kRecordKindClearStop = 2;

bool InPreview() { return g_PreviewMode.load() != 0; }

void QueueDwellOf(float seconds) {
    // The time is handed on in g_MoveTarget, since the arguments of QueueDwell do not carry it.
    // The wait fields are cleared so that nothing from an earlier input wait is left in them when
    // the dwell is queued.
    g_MoveTarget[motion::kTargetDwell] = seconds;
    if (g_SharedMemory != nullptr) {
        Store(g_SharedMemory, shm::WaitActive, 0);
        Store(g_SharedMemory, shm::WaitInputMask, 0);
        Store(g_SharedMemory, shm::WaitInputWanted, 0);
    }
    QueueDwell(DisplayWritePosition(), 1, 1);
}

// A synchronisation at the end of the line, with no command to run after it.
void AskForSync() {
    if (!MustDeferCommand()) {
        QueueDwellSeconds(kPreviewSyncDwellS);
        return;
    }
    // The text goes in before the state, so that whoever sees state 1 does not find an earlier
    // command's text.
    StoreText(g_SharedMemory, shm::DeferredCommandText, "");
    Store(g_SharedMemory, shm::DeferredState, 1);
}

void CallSub(char* text, int counted) {
    if (text != nullptr) {
        RequestExecuteStage();
        char** slots = ParseArguments(text, "1");
        if (slots == nullptr) return;
        if (slots[0] == nullptr || slots[0][0] == '\0') {
            g_LineError = interp::kErrorParameterNotSpecified;
            return;
        }
        std::snprintf(g_SubFileName, sizeof g_SubFileName, "%s", slots[0]);
        // The arguments are copied before the text is emptied below; the other way round, the
        // called level would get an empty string.
        StoreCallArguments(text);
        text[0] = '\0';
        return;
    }
    if (strcasecmp(CMorvexApp::GetExtension(g_SubFileName).c_str(), "bmp") == 0) {
        // An image is engraved in the remembered direction, not read as a program.
        const std::string line = "L" + std::to_string(kFirstRasterCommand + g_BitmapEngrave.GetDirection()) + " " + g_SubFileName;
        // Direction 2, for instance, gives "L254 " followed by the file name, which ExecuteLine
        // then runs like a program line.
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", line.c_str());
        ExecuteLine(0);
        return;
    }
    PushSubFile(counted, 0, g_LevelDisplayOff[g_JobLevel], 0);
}

void NextMoveKind(char* text, int kind) {
    CancelExecuteStage();
    if (text == nullptr) return;
    g_RecordKindNext = kind;
    g_SlowLoopsNext = g_DefaultSlowLoops;
    if (MustDeferCommand()) {
        StoreText(g_SharedMemory, shm::DeferredCommandText, "");
        Store(g_SharedMemory, shm::DeferredState, 1);
    }
}

}  // namespace

void StoreCallArguments(const char* text) {
    if (g_JobLevel >= motion::kJobLevelCount - 1) return;
    // The check above leaves room for one more level: a call from level 2 while it reads a file
    // stores its arguments for level 3.
    const int level = g_JobFiles[g_JobLevel] != nullptr ? g_JobLevel + 1 : g_JobLevel;
    std::snprintf(g_LevelArguments[level], sizeof g_LevelArguments[level], "%s", text);
}

std::int64_t GetTimeSeconds(std::int64_t* out) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    if (out != nullptr) *out = now;
    return now;
}

void CmdDwell(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseArguments(text, "XD") != nullptr) StoreArgumentValues(2);
        return;
    }
    if (InPreview()) return;
    // Opens the pair that the last line of this function closes; a return between the two would
    // leave the pulses on after the dwell.
    if (g_PumpMode == interp::kPumpFullRate) SetRecordAction(motion::kActionPulsesOn);
    const float x = g_CommandValues[0];
    const float d = g_CommandValues[1];
    // A missing word holds at least kUnsetValue, so the smaller one is the word that was given: X2
    // alone gives 2, X2 with D0.5 gives 0.5. With neither, the time is kUnsetValue itself and the
    // dwell waits for Enter.
    float seconds = x < d ? x : d;
    if (seconds >= interp::kUnsetValue) {
        seconds = interp::kUnsetValue;
        WriteDisplayWaitEnter();
    }
    // Less than a tick, a negative time or NaN dwells not at all.
    if (seconds >= interp::kUnsetValue || seconds * kTicksPerSecond >= 1.0f) QueueDwellOf(seconds);
    if (g_PumpMode == interp::kPumpFullRate) SetRecordAction(motion::kActionPulsesFollowFeed);
}

void CmdDwellSinceMark(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (ParseArguments(text, "W") != nullptr) StoreArgumentValues(1);
        return;
    }
    if (InPreview()) return;
    const float wait = g_CommandValues[0];
    const std::int64_t now = GetTimeSeconds(nullptr);
    // Without W, or before a mark exists, the command only sets the mark and does not wait.
    if (wait >= interp::kUnsetValue || g_DwellMark == 0) {
        g_DwellMark = now;
        return;
    }
    // With W30 and a mark set 12 s ago, 18 s are left. The mark is not moved, so a later W counts
    // from the same moment.
    const float left = wait - static_cast<float>(now - g_DwellMark);
    if (left > 0.0f) QueueDwellOf(left);
}

void CmdSyncPoint(char* text) {
    CancelExecuteStage();
    if (text == nullptr) return;
    // An earlier deferral is cleared first, since AskForSync leaves the state alone when it queues
    // a dwell instead.
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::DeferredState, 0);
    AskForSync();
}

void CmdMoveToSwitches(char* text) { NextMoveKind(text, kRecordKindToSwitches); }
void CmdMoveClearStop(char* text) { NextMoveKind(text, kRecordKindClearStop); }

void CmdCallSub(char* text) { CallSub(text, 1); }
void CmdCallSubUncounted(char* text) { CallSub(text, 0); }

void CmdReturnSub(char* text) {
    RequestExecuteStage();
    if (text == nullptr) PopSubFile();
}

void CmdAbortJob(char* text) {
    CancelExecuteStage();
    if (text != nullptr) g_LineError = kErrorAbortedByCommand;
}

void ResetProgramFlow() {
    // With the mark back at 0, the first G4.1 after this sets a new one instead of waiting.
    g_DwellMark = 0;
    g_PumpMode = 0;
}
