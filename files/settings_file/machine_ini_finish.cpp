// The work on the machine settings after the file's last line.
//
// The derivations that need the whole file come first; the axis kind check, the comment
// characters, the compensation maps, the alternate homing moves and the pendant axis map
// after them.
#include <cstring>

#include "files/settings_file/ini_finish_devices.h"
#include "files/settings_file/ini_finish_steps.h"
#include "files/settings_file/machine_ini.h"
#include "data/settings/settings_program.h"
#include "motion/state.h"

namespace {

// Appends the comment characters the file adds, keeping the whole within 255.
void AppendCommentChars(const char* added) {
    const std::size_t length = std::strlen(g_CommentChars);
    const std::size_t room = app::kCommentCharsSize - 1 - length;
    std::strncat(g_CommentChars, added, room);
}

}  // namespace

void FinishMachineIni(MachineIniReader& reader) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block != nullptr) DropFrequencyCounters(block);
    FinishCurveFeeds();
    if (block != nullptr) {
        CountAxes(block);
        DeriveCardTimings(reader, block);
        DeriveHeightFeedPeriods(block);
        LimitAxisVelocities(block);
    }
    DeriveViewWindow();
    AppendCommentChars(reader.pendingCommentChars);
    if (block != nullptr) FinishAxes(reader, block);
    BuildPendantAxisMap();
}
