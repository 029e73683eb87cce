// Parse stage of the grid scans and the texts of their steps and nodes.
#include "digitize/grid_scan_line.h"

#include <cstdint>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/axis_positions.h"
#include "data/state/run_state.h"
#include "digitize/probe_moves.h"
#include "digitize/probe_state.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/state.h"
#include "motion/compensation_maps.h"
#include "data/shared/shared_fields.h"

// Parses L802 and L803 lines into g_ScanLine and writes later steps and node lines back out in the
// same syntax, so the chain of steps feeds itself through the parser. ParseScanLine fills a local
// copy and publishes it after the checks, so a refused line leaves the previous one in place. Step
// 0 also stores axes, increments and false bottom in the settings, and ScanNodeText builds its
// node lines from those. The rest serves a running scan: node records for scan.bin and switching
// axis compensation off and back.
ScanLine g_ScanLine{};

namespace {

// Axis values come first, one slot per axis, then the letters in the order of the "IJLQ#SN" string
// given to ParseAxisArguments. A change to that string must be matched here, or values are read
// from the wrong letter.
constexpr int kSlotI = interp::kAxisArgumentSlots;
constexpr int kSlotJ = kSlotI + 1;
constexpr int kSlotL = kSlotI + 2;
constexpr int kSlotQ = kSlotI + 3;
constexpr int kSlotStep = kSlotI + 4;
constexpr int kSlotS = kSlotI + 5;
constexpr int kSlotN = kSlotI + 6;
constexpr int kMostTiles = 8;
constexpr int kL802 = 802;

int AxisSlotOf(char letter) {
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        if (g_AxisLetters[slot] != ' ' && g_AxisLetters[slot] == letter) return slot;
    }
    return -1;
}

// The axis slots of the argument letters in the order met, at most three; letters inside
// a quoted name or a brace expression are not argument letters.
int ScanAxesOf(const char* text, int (&axes)[digitize::kScanAxes]) {
    int count = 0;
    const char* c = text;
    while (*c != '\0' && count < digitize::kScanAxes) {
        if (*c == '"' || *c == '{') {
            const char* close = std::strchr(c + 1, *c == '"' ? '"' : '}');
            // An unclosed quote or brace ends the search at the terminator, so its content gives
            // no axes.
            c = close != nullptr ? close + 1 : c + std::strlen(c);
            continue;
        }
        const int slot = AxisSlotOf(*c);
        // A repeated letter is stored twice here and refused later by AxesFit.
        if (slot >= 0) axes[count++] = slot;
        ++c;
        if (slot >= 0) c += std::strspn(c, "+-.0123456789");
    }
    return count;
}

// Accepts two different scan axes, neither vertical and at most one of them rotary, plus a
// vertical probe axis. The range test is for axes[2] alone because that one may come from shared
// memory or be -1, and it has to precede the lookup in g_AxisKinds.
bool AxesFit(const int (&axes)[digitize::kScanAxes]) {
    if (axes[0] == axes[1] || axes[0] == axes[2] || axes[1] == axes[2]) return false;
    if (axes[2] < 0 || axes[2] >= app::kMaxAxes) return false;
    const auto kind = [](int axis) { return g_AxisKinds[axis]; };
    if (kind(axes[0]) == app::kAxisKindVertical || kind(axes[1]) == app::kAxisKindVertical) return false;
    if (kind(axes[0]) == app::kAxisKindRotary && kind(axes[1]) == app::kAxisKindRotary) return false;
    return kind(axes[2]) == app::kAxisKindVertical;
}

// Returns false so that a caller can set the error and leave in one statement.
bool Refuse(int error) {
    g_LineError = error;
    return false;
}

void StoreStepZero(const ScanLine& line) {
    AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    s.axisA = line.axes[0];
    s.axisB = line.axes[1];
    s.incrementI = line.incrementI;
    s.incrementJ = line.incrementJ;
    s.width = line.values[0];
    s.length = line.values[1];
    s.falseBottom = line.useBottom ? 1 : 0;
    s.depth = line.bottom;
    // L802 has no retract height of its own, so the stored one stays as it was.
    if (line.command != kL802) s.retract = line.retract;
    g_ProbeDepth = line.values[2];
    // A later line that names just the two scan axes finds its probe axis here.
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ProbeAxis, line.axes[2]);
}

}  // namespace

bool ParseScanLine(int command, char* text) {
    const int needed = command == kL802 ? 2 : 1;
    if (g_ScanType < needed) return Refuse(digitize::kErrorProbeNotEnabled);
    ScanLine line{};
    line.command = command;
    const int count = ScanAxesOf(text, line.axes);
    if (count < 2) return Refuse(interp::kErrorParameterNotSpecified);
    // Without shared memory the probe axis becomes -1, which AxesFit refuses.
    if (count == 2) line.axes[2] = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : -1;
    if (!AxesFit(line.axes)) return Refuse(interp::kErrorParameterNotSpecified);
    if (!ParseAxisArguments(text, "IJLQ#SN", kSlotS + 1)) return false;
    const auto value = [](int slot) { return g_CommandValues[slot]; };
    // Both increments and both scan axis values are required. The probe axis value may be left out
    // and then comes from g_ProbeDepth.
    if (!Given(value(kSlotI)) || !Given(value(kSlotJ)) || !Given(value(line.axes[0])) ||
        !Given(value(line.axes[1]))) {
        return Refuse(interp::kErrorParameterNotSpecified);
    }
    // A zero increment would make the grid's node count infinite.
    if (!(value(kSlotI) != 0.0f) || !(value(kSlotJ) != 0.0f)) return Refuse(interp::kErrorSyntax);
    if (Given(value(kSlotS)) && (value(kSlotS) < 1.0f || value(kSlotS) > kMostTiles)) {
        return Refuse(interp::kErrorSyntax);
    }
    line.values[0] = value(line.axes[0]);
    line.values[1] = value(line.axes[1]);
    // This reads g_ProbeDepth before StoreStepZero writes it, so a step 0 line without a depth
    // keeps the earlier one.
    line.values[2] = Given(value(line.axes[2])) ? value(line.axes[2]) : g_ProbeDepth;
    line.incrementI = value(kSlotI);
    line.incrementJ = value(kSlotJ);
    line.useBottom = Given(value(kSlotL));
    line.bottom = line.useBottom ? value(kSlotL) : 0.0f;
    // Without Q, the probe retracts to the machine position its axis has now.
    line.retract = Given(value(kSlotQ)) ? value(kSlotQ) : g_AxisPosition[line.axes[2]];
    line.step = Given(value(kSlotStep)) ? IntValue(value(kSlotStep)) : 0;
    if (Given(value(kSlotS))) g_AutoDigitizeSettings.tileCount = IntValue(value(kSlotS));
    if (const char* name = g_ArgumentSlots[kSlotN]; name != nullptr && name[0] != '\0') g_AutoDigitizeFile = name;
    // Later steps carry a node's coordinates in values[0] and values[1]. Storing them would
    // overwrite the scan's width and length.
    if (line.step == 0) StoreStepZero(line);
    g_ScanLine = line;
    if (ProbingActs()) {
        SaveProbeGuard();
        SaveCompensationSwitches();
    }
    return true;
}

namespace {

std::string CommonText(int command, const int (&axes)[digitize::kScanAxes], const float (&values)[digitize::kScanAxes],
                       float i, float j) {
    std::string text = command == kL802 ? "L802" : "L803";
    for (int n = 0; n < digitize::kScanAxes; ++n) text += " " + AxisValueText(axes[n], values[n]);
    text += " I" + Fixed3(i) + " J" + Fixed3(j);
    return text;
}

}  // namespace

std::string ScanStepText(int step) {
    const ScanLine& line = g_ScanLine;
    std::string text = CommonText(line.command, line.axes, line.values, line.incrementI, line.incrementJ);
    if (line.command != kL802) text += " Q" + Fixed3(line.retract);
    if (line.useBottom) text += " L" + Fixed3(line.bottom);
    return text + " #" + std::to_string(step);
}

// Uses the stored settings, not g_ScanLine, because g_ScanLine holds the last node's values by
// then. Step 2 skips the set-up and enters the chain at the move to the node.
std::string ScanNodeText(int command, float x, float y) {
    const AutoDigitizeSettings& s = g_AutoDigitizeSettings;
    const float values[digitize::kScanAxes] = {x, y, g_ProbeDepth};
    const int probeAxis = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::ProbeAxis) : 0;
    const int axes[digitize::kScanAxes] = {s.axisA, s.axisB, probeAxis};
    std::string text = CommonText(command, axes, values, s.incrementI, s.incrementJ);
    if (command != kL802) text += " Q" + Fixed3(s.retract);
    text += " #2";
    if (s.falseBottom != 0) text += " L" + Fixed3(s.depth);
    return text;
}

void RecordScanNode(float x, float y, float z) {
    if (g_ScanBinFile == nullptr) return;
    const ScanGridCursor& cursor = g_ScanCursor;
    // The cursor counts from 1 and records lie row by row, whatever direction the walk takes. With
    // 5 columns, row 2 and column 3 give node 1 * 5 + 2 = 7, at byte 8 + 12 * 7 = 92, behind the
    // two 4-byte counts and seven records of three floats.
    const long node = static_cast<long>(cursor.row - 1) * cursor.columns + (cursor.column - 1);
    const float record[3] = {x, y, z};
    if (node < 0 || std::fseek(g_ScanBinFile, 8 + 12 * node, SEEK_SET) != 0) return;
    std::fwrite(record, sizeof record, 1, g_ScanBinFile);
    std::fflush(g_ScanBinFile);
}

void SaveCompensationSwitches() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        // -1 marks a switch not saved yet. Node lines come through here again, and without this
        // test the second one would save the 0 written below and lose the real setting.
        if (g_ScanGrid[axis] != -1) continue;
        g_ScanGrid[axis] = g_AxisMap.axisInEffect[axis];
        g_AxisMap.axisInEffect[axis] = 0;
    }
}

void RestoreCompensationSwitches() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (g_ScanGrid[axis] == -1) continue;
        g_AxisMap.axisInEffect[axis] = g_ScanGrid[axis];
        // Back to -1, so that the next scan saves afresh and a second restore changes nothing.
        g_ScanGrid[axis] = -1;
    }
}
