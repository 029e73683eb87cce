// The serpentine walk over the grid's nodes, the end of a scan's output and L804.
#include <string>

#include "data/settings/settings_digitize.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/run_state.h"
#include "digitize/grid_scan.h"
#include "digitize/grid_scan_line.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_point_command.h"
#include "digitize/probe_state.h"
#include "digitize/stl_export.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "motion/motion_queue.h"
#include "data/shared/shared_fields.h"
#include "platform/files.h"

namespace {

// Walks the grid one node per call and then ends the scan. StepProbeScan picks the action from
// g_ScanState: while the scan runs, it advances the cursor and executes a generated node line;
// past the last row, FinishWalk retracts the probe and sets the finishing state, and the next call
// closes the files and exports. The cursor, direction and start position come from step 0 of the
// scan command, which must have run first. L804 uses the same closing path to export again.
constexpr char kNoAxes[motion::kFeedMaskLength + 1] = "        ";
constexpr int kMostTiles = 8;

// Column and row of the next node; false once the walk has passed the last row.
bool AdvanceCursor() {
    // With 3 columns and 2 rows the walk visits columns 1, 2, 3 of row 1, then 3, 2, 1 of row 2.
    // At a row's end the column stays and just the row changes; the next advance makes row 3 and
    // returns false.
    ScanGridCursor& cursor = g_ScanCursor;
    if (g_ScanDirection == 1) {
        if (++cursor.column > cursor.columns) {
            cursor.column = cursor.columns;
            ++cursor.row;
            g_ScanDirection = -1;
        }
    } else if (cursor.column == 1) {
        ++cursor.row;
        g_ScanDirection = 1;
    } else {
        --cursor.column;
    }
    return cursor.row <= cursor.rows;
}

void FinishWalk() {
    WriteDisplayScanOutput();
    SetFeedRate(kNoAxes, -1.0f, motion::kFeedNormal);
    const int axis = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : -1;
    // Moves only when the start height lies above the present position, so the end of a scan does
    // not lower the probe.
    if (axis >= 0 && axis < app::kMaxAxes && g_ProbeWork.startHeight > g_AxisPosition[axis]) {
        MoveAxis(axis, g_ProbeWork.startHeight, digitize::Place::kAbsolute, digitize::Frame::kMachine, 0,
                 digitize::kRapid);
    }
    g_ScanState = digitize::kScanFinishing;
}

void StepGrid(int command) {
    if (!AdvanceCursor()) {
        FinishWalk();
        return;
    }
    const AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    // Counted from the origin by index, not added up node by node, so rounding errors do not pile
    // up across the grid.
    const float x = static_cast<float>(g_ScanCursor.column - 1) * s.incrementI + g_ProbeWork.startA;
    const float y = static_cast<float>(g_ScanCursor.row - 1) * s.incrementJ + g_ProbeWork.startB;
    g_LineDisplayOff = 1;
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", ScanNodeText(command, x, y).c_str());
    ExecuteLine(0);
    if (g_PreviewMode.load() != 0) return;
    g_LineDisplayOff = g_LevelDisplayOff[g_JobLevel];
    if (GetQueueRunFlag() == 0) SetQueueRunFlag(1);
}

}  // namespace

void StepScanGrid() { StepGrid(803); }

void StepUpDownScanGrid() { StepGrid(802); }

void EndScanOutput() {
    CloseScanTextFile();
    if (g_ScanBinFile != nullptr) {
        // Closing comes before the export, so buffered records are in the file when it is read.
        // The null pointer keeps RecordScanNode and a later set-up off the closed file.
        CloseFileShared(g_ScanBinFile);
        g_ScanBinFile = nullptr;
    }
    ExportScanToStl();
    g_ScanState = digitize::kScanIdle;
}

bool StepProbeScan() {
    if (g_ScanState == digitize::kScanRunning) {
        if (g_ScanKind == digitize::kScanUpDownSide) {
            StepUpDownScanGrid();
        } else {
            StepScanGrid();
        }
        return true;
    }
    if (g_ScanState == digitize::kScanFinishing) {
        EndScanOutput();
        return true;
    }
    return false;
}

// The call with text just stores the tile count and file name; the call with null text does the
// export.
void CmdL804(char* text) {
    RequestExecuteStage();
    if (text == nullptr) {
        WriteDisplayScanOutput();
        EndScanOutput();
        return;
    }
    if (ParseArguments(text, "SN") == nullptr) {
        // An error already set by the parser is kept.
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return;
    }
    const float tiles = ArgumentValue(0);
    if (Given(tiles)) {
        if (!(tiles >= 1.0f && tiles <= kMostTiles)) {
            g_LineError = interp::kErrorSyntax;
            return;
        }
        g_AutoDigitizeSettings.tileCount = IntValue(tiles);
    }
    if (const char* name = g_ArgumentSlots[1]; name != nullptr && name[0] != '\0') g_AutoDigitizeFile = name;
}
