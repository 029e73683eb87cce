// The per-axis lines and letter lists CNC.POS reads and writes the same way.
#include "files/user_data/machine_state_lines.h"

#include "data/state/machine_busy.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/scan_file_settings.h"
#include "data/state/local_offsets.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

using app::kWorkShiftCount;

constexpr AxisOffsetLine kWorkOffsetLines[] = {
    {"WRKVAL=", &g_WorkOffset[0], 1},
    {"WRKSFT0=", &g_WorkShifts[0][0], kWorkShiftCount},
    {"WRKSFT1=", &g_WorkShifts[0][1], kWorkShiftCount},
    {"WRKSFT2=", &g_WorkShifts[0][2], kWorkShiftCount},
    {"WRKSFT3=", &g_WorkShifts[0][3], kWorkShiftCount},
    {"WRKSFT4=", &g_WorkShifts[0][4], kWorkShiftCount},
    {"WRKSFT5=", &g_WorkShifts[0][5], kWorkShiftCount},
};

constexpr AxisOffsetLine kLocalOffsetLines[] = {
    {"G92=", &g_LocalOffset[0], 1},
    {"LASTG92=", &g_LastLocalOffset[0], 1},
};

constexpr const char* k4 = "%.4f";

// The retract height goes last, as Q: lines written before it was there held the retract
// in V, where the probe depth belongs.
constexpr LetterField kAutoDigitizeFields[] = {
    IntField('A', &g_AutoDigitizeSettings.axisA),
    IntField('B', &g_AutoDigitizeSettings.axisB),
    LengthField('W', &g_AutoDigitizeSettings.width, k4),
    LengthField('L', &g_AutoDigitizeSettings.length, k4),
    LengthField('V', &g_ProbeDepth, k4),
    IntField('U', &g_AutoDigitizeSettings.falseBottom),
    LengthField('Z', &g_AutoDigitizeSettings.depth, k4),
    LengthField('I', &g_AutoDigitizeSettings.incrementI, k4),
    LengthField('J', &g_AutoDigitizeSettings.incrementJ, k4),
    LengthField('Q', &g_AutoDigitizeSettings.retract, k4),
};

constexpr LetterField kLaserScanFields[] = {
    LengthField('X', &g_LaserScanState.x, k4),
    LengthField('Y', &g_LaserScanState.y, k4),
    LengthField('I', &g_LaserScanState.i, k4),
    LengthField('J', &g_LaserScanState.j, k4),
    IntField('A', &g_LaserScanState.a, LetterScale::PerLength),
    IntField('B', &g_LaserScanState.b, LetterScale::PerLength),
    IntField('S', &g_LaserScanState.s, LetterScale::WholeLength),
    IntField('L', &g_LaserScanLens),
    IntField('D', &g_LaserScanState.d),
    IntField('T', &g_LaserScanState.t),
    IntField('O', &g_LaserScanState.o),
    FloatField('R', &g_LaserScanState.r, k4, LetterScale::None),
    LengthField('Z', &g_LaserScanState.z, k4),
    LengthField('E', &g_LaserScanState.e, k4),
    LengthField('K', &g_LaserScanState.k, k4),
    IntField('M', &g_LaserScanState.m),
    IntField('C', &g_LaserScanState.c),
    IntField('P', &g_LaserScanState.p),
};

}  // namespace

std::span<const AxisOffsetLine> WorkOffsetLines() { return kWorkOffsetLines; }
std::span<const AxisOffsetLine> LocalOffsetLines() { return kLocalOffsetLines; }
std::span<const LetterField> AutoDigitizeFields() { return kAutoDigitizeFields; }
std::span<const LetterField> LaserScanFields() { return kLaserScanFields; }

std::string ConfiguredAxisLetters() {
    const std::string letters(g_AxisLetters);
    return letters.substr(0, static_cast<size_t>(GetAxisCount()));
}

bool IsRotaryAxis(int axis) { return g_AxisKinds[axis] == app::kAxisKindRotary; }

bool IsAxisEnabled(int axis) {
    return axis < GetAxisCount() && Load(g_SharedMemory, shm::AxisPresent, axis) != 0;
}
