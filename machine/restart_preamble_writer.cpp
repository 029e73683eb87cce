// WriteRestartPreamble: the commands that put the machine where and how the job was at the
// restart line, written into CNC.TMP.
#include "machine/restart_preamble_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/settings/current_tools.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/machine_busy.h"
#include "data/state/run_state.h"
#include "commands/cutter_comp.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "machine/run_state_snapshot.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/file_restart.h"
#include "motion/levels/level_lines.h"
#include "motion/levels/temp_program.h"
#include "motion/move_target.h"
#include "motion/restart_preamble.h"
#include "motion/restart_remap_texts.h"
#include "motion/soft_limits.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace {

// An output line is written once its text is longer than this.
constexpr std::size_t kOutputLineLength = 69;
constexpr int kUnknown = -1;

int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

bool Vertical(int axis) { return g_AxisKinds[axis] == app::kAxisKindVertical; }

void Write(const std::string& text) {
    if (g_LineError == 0) WriteTempLine(text.c_str());
}

// The output's R flag: -1 restores the state the pass saw, 0 or 1 forces that state once
// the state is known.
int RestartFlag(int output) {
    return g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::RestartState, output) : kUnknown;
}

bool Wanted(int output, int on) {
    const int state = g_FileRestart.outputStates[output];
    const int flag = RestartFlag(output);
    if (flag == kUnknown) return state == on;
    return state != kUnknown && flag == on;
}

// "M11 C1 C2 ..." (on) or "M12 ..." (off), a new line begun once a text grows past 69
// characters.
void WriteOutputs(int on) {
    const std::string head = on != 0 ? "M11 " : "M12 ";
    std::string line = head;
    for (int output = 0; output < motion::kRestartOutputs; ++output) {
        if (!Wanted(output, on)) continue;
        line += "C" + std::to_string(output + 1) + " ";
        if (line.size() > kOutputLineLength) {
            Write(line);
            line = head;
        }
    }
    if (line.size() > head.size()) Write(line);
}

// A tool the pass met that differs from the one before it: the machine still holds the
// old one, so the preamble asks for the change.
void WriteTool(int changer) {
    const int tool = g_FileRestart.tools[changer];
    const int saved = SavedRunStateTool(changer);
    if (tool < 0 || tool == saved) return;
    g_CurrentTool[changer] = saved;
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::ToolReached, changer, saved);
    // The tool's length offset comes back with it, so the change the line asks for
    // starts from the offsets of the tool the machine really holds.
    const int axis = g_ToolChangers[changer].axis;
    if (axis >= 0 && axis < app::kMaxAxes) {
        RestoreSavedToolOffset(axis);
        WriteDisplayWorkOffsets();
        RecomputeStepLimits();
    }
    Write("T" + std::to_string(tool));
}

std::string AxisWords(const float (&position)[app::kMaxAxes], bool vertical, bool program) {
    std::string words;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (Vertical(axis) != vertical) continue;
        float value = position[axis];
        if (program) value -= g_LocalOffset[axis] + g_WorkOffset[axis];
        char word[48];
        std::snprintf(word, sizeof word, "%c%.4f ", g_AxisLetters[axis], static_cast<double>(value));
        words += word;
    }
    return words;
}

void WriteLines(const float (&restartPosition)[app::kMaxAxes], int compCode, float compRadius) {
    // The vertical axes go back to the restart position in the program coordinates of the
    // restart line, before the tool lines below put the held tool's offsets back.
    const std::string verticalWords = AxisWords(restartPosition, true, true);
    Write("G94");
    if (compRadius != 0.0f) Write("G40");
    Write("G53");
    WriteTool(0);
    WriteTool(1);
    const char* remap[] = {"L11", "L12", "L13"};
    for (int which = 0; which < motion::kRemapTextCount; ++which) {
        if (g_RestartRemapText[which][0] == '\0') continue;
        Write(std::string(remap[which]) + g_RestartRemapText[which]);
        break;
    }
    Write("G53 " + AxisWords(restartPosition, false, false));
    WriteOutputs(1);
    WriteOutputs(0);
    if (g_FileRestart.spindleSpeed >= 0) Write("S" + std::to_string(g_FileRestart.spindleSpeed));
    if (g_FileRestart.laserCommand[0] != '\0') Write(g_FileRestart.laserCommand);
    if (g_CmdRestart.given != 0) Write(g_CmdRestart.text);
    if (g_RestartOptions.dwellAndProbe != 0) Write("G4 G31");
    if (g_RestartOptions.moveVertical != 0 && !IsCannedCycleCode(g_RestartSaved.motionMode)) {
        Write("L90 G1 " + verticalWords);
    }
    const int kind = ClassifyMotionLine(g_RestartSaved.line, g_RestartSaved.distanceMode, g_RestartSaved.motionMode);
    if (kind == 0 && g_CmdRestartRapid.given != 0) {
        Write(g_CmdRestartRapid.text);
    } else if (kind >= 1 && kind <= 3 && g_CmdRestartFeed.given != 0) {
        Write(g_CmdRestartFeed.text);
    }
    if (compRadius != 0.0f && (compCode == 1 || compCode == 2)) {
        char line[48];
        std::snprintf(line, sizeof line, "%s O%.4f", compCode == 1 ? "G41" : "G42",
                      static_cast<double>(std::fabs(compRadius)));
        Write(line);
    }
    Write("L92");
    if (g_InverseTimeMode != 0) Write("G93");
    Write("~L100");
}

}  // namespace

void WriteRestartPreamble() {
    std::snprintf(g_RestartSaved.line, sizeof g_RestartSaved.line, "%s", g_LineBuffer);
    g_RestartSaved.distanceMode = g_DistanceMode;
    g_RestartSaved.moveKind = g_MoveKind;
    g_RestartSaved.motionMode = g_MotionMode;
    RestoreSavedSwitches();
    g_DistanceMode = app::kDistanceAbsolute;
    g_MoveKind = interp::kCodeG0;
    WriteDisplaySkipToLine(g_RestartLine);

    float restartPosition[app::kMaxAxes];
    std::copy(std::begin(g_AxisPosition), std::end(g_AxisPosition), restartPosition);
    // The machine never left where the pass began: the planner goes back there.
    RestoreSavedPosition();
    g_PreviewMode = 0;
    g_RestartLine = 0;
    g_LineBuffer[0] = '\0';
    // The path view counted the pass's moves as skipped; from here on they are done.
    if (g_GraphicsEnabled != 0) WriteDisplayViewRefreshCount(g_AutoView);
    SetLineDisplay(1);

    int compCode = 0;
    float compRadius = 0.0f;
    g_CutterComp.GetCompensation(&compCode, &compRadius);
    RewindTempProgram();
    WriteLines(restartPosition, compCode, compRadius);
    if (g_LineError != 0) return;
    g_RestartPreamble = 1;
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 0);
}
