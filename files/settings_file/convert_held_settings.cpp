// ConvertAllUnits, continued: the stored settings and tables of the other subsystems
// that hold lengths (or feeds), rescaled with the machine's values.
#include <algorithm>
#include <atomic>

#include "data/state/machine_busy.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/settings/unit_scaling.h"
#include "data/state/local_offsets.h"
#include "import/bitmap_engrave.h"
#include "interp/state.h"
#include "data/state/tool_sensing.h"
#include "data/state/point_tables.h"
#include "data/state/registers.h"
#include "motion/compensation_maps.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

using app::Scale;

namespace {

// Null until SetProbeLengthScaler installs a function; ScaleMachineSettings then skips the call.
std::atomic<ProbeLengthScaler> g_ProbeLengthScaler{nullptr};

// An unset value must stay exactly kUnsetFloat. Multiplied, it would no longer compare equal and
// would pass for a real length.
void ScaleSet(float f, float& value) {
    if (value != app::kUnsetFloat) value *= f;
}

template <class Container>
void ScaleAll(float f, Container& values) {
    for (float& value : values) value *= f;
}

// The clamp keeps loops over the axes inside arrays of kMaxAxes entries, whatever count the
// settings hold.
int AxisCount() { return std::clamp(GetAxisCount(), 0, app::kMaxAxes); }

void ScalePositionRecords(float f) {
    if (g_PositionRecords == nullptr) return;
    // Positions, homes and tools lie in one array with one extra record: 10 positions, 2 homes and
    // 5 tools give 18 records, indexes 0 to 17. The three counts must match the allocation, as
    // nothing here checks its size.
    const int count = g_PositionCount + 1 + g_HomeCount + g_ToolCount;
    for (int index = 0; index < count; ++index) {
        PositionRecord& record = g_PositionRecords[index];
        for (int axis = 0; axis < app::kPositionAxisCount; ++axis) {
            // Rotary axes keep their values, while the five tool and clearance values below belong
            // to no axis and are rescaled in every record unless unset.
            if (app::IsLinearAxis(axis)) ScaleSet(f, record.axis[axis]);
        }
        for (float* value : {&record.clearance, &record.nominalDiameter, &record.actualDiameter,
                             &record.heightOffset, &record.toolHeight}) {
            ScaleSet(f, *value);
        }
    }
}

// A homing phase that moves a rotary axis keeps every value of it.
void ScaleHoming(float f) {
    for (HomePhase& phase : g_HomePhases) {
        bool movesRotary = false;
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            // Only a target that is set counts as a move; an unset one on a rotary axis does not
            // hold the phase back.
            movesRotary |= phase.target[axis] != app::kUnsetFloat && !app::IsLinearAxis(axis);
        }
        if (movesRotary) continue;
        for (float& target : phase.target) ScaleSet(f, target);
        // These four serve the phase as a whole, so they cannot be split between linear and rotary
        // axes. That is why one rotary target makes the loop skip the phase.
        Scale(f, phase.f, phase.t, phase.l, phase.r);
    }
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (app::IsLinearAxis(axis)) {
            Scale(f, g_HomeCoordinates[axis], g_HomeAltMove[axis], g_HomeCheckTolerance[axis]);
        }
    }
}

void ScaleMapArea(float f, MapArea& area) { Scale(f, area.x, area.y, area.z, area.w, area.h, area.v, area.m, area.i, area.t); }

void ScaleCompensationMaps(float f) {
    g_AxisMap.splitLength *= f;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        Scale(f, g_AxisMap.start[axis], g_AxisMap.end[axis], g_AxisMap.spacing[axis]);
        ScaleAll(f, g_AxisMap.cells[axis]);
    }
    ScaleMapArea(f, g_SurfaceMap.area);
    ScaleAll(f, g_SurfaceMap.heights);
    ScaleMapArea(f, g_GridMap.area);
    ScaleAll(f, g_GridMap.cells);
    ScaleAll(f, g_GridMap.edgeCells);
}

// The height-adjust axis's velocity, and the card's step divisor for it.
void ScaleHeightAdjust(float f) {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    const int axis = Load(block, shm::HeightAxis);
    if (axis < 0 || axis >= AxisCount()) return;
    g_HeightAdjust.velocity *= f;
    // The velocity is per minute, hence the 60. ScaleAxes has already divided the steps per unit
    // by the factor, so the rate stays the same: 600 mm/min at 100 steps/mm is 1000 steps/s, and
    // so is 23.62 in/min at 2540 steps/in. Called before ScaleAxes, this would mix two units.
    const double stepsPerSecond = g_HeightAdjust.velocity / 60.0 * g_StepsPerUnit[axis];
    // A velocity or step rate that is not positive gives a divisor of 0 instead of a division by
    // zero. A clock of 1,000,000 at 1000 steps/s gives 1000.
    const double divisor = g_HeightAdjust.velocity > 0.0f && stepsPerSecond > 0.0
                               ? Load(block, shm::TickClock) / stepsPerSecond
                               : 0.0;
    Store(block, shm::HeightSpeedDivisor, static_cast<decltype(Load(block, shm::HeightSpeedDivisor))>(divisor));
}

}  // namespace

void SetProbeLengthScaler(ProbeLengthScaler scaler) { g_ProbeLengthScaler.store(scaler); }

void app::ScaleBitmapAndCutterSettings(float f) {
    g_BitmapEngrave.ScaleUnits(f);
    Scale(f, g_CutCompOptions.e, g_CutCompOptions.tolerance[0], g_CutCompOptions.tolerance[1]);
}

void app::ScaleToolAndTableSettings(float f) {
    // The offsets in these same records are rescaled by ScalePositionsAndOffsets; adding them here
    // would apply the factor twice.
    for (WorkModeSettings& mode : g_WorkModes) Scale(f, mode.r, mode.h, mode.e);
    Scale(f, g_ToolSenseResult[0], g_ToolSenseResult[1], g_TiltStepLength);
    ScaleAll(f, g_Registers);
    // The three tables share one length, kPointTableEntries, and each must hold that many entries.
    for (auto* table : {g_PointTableP, g_PointTableL, g_PointTableW}) {
        for (int entry = 0; entry < machine::kPointTableEntries; ++entry) ScaleAll(f, table[entry].value);
    }
    ScalePositionRecords(f);
    for (ToolChangerSettings& changer : g_ToolChangers) Scale(f, changer.h, changer.o, changer.z);
}

void app::ScaleMachineSettings(float f) {
    Scale(f, g_KnifeSettings.z, g_KnifeSettings.p, g_KnifeSettings.l, g_SawSafeHeight);
    // These three can be unset and go through ScaleSet; the retract and peck values further down
    // are multiplied without that test.
    ScaleSet(f, g_CycleDepth);
    ScaleSet(f, g_CyclePeckDepth);
    ScaleSet(f, g_CycleRPlane);
    ToolSenseSettings& sense = g_ToolSenseSettings;
    Scale(f, sense.x, sense.i, sense.y, sense.j, sense.d, sense.f, g_ToolSenseValues[0], g_ToolSenseValues[1]);
    // Shared with ConvertUnits, which applies the same function to the built-in defaults.
    app::ScaleScanSettings(f);
    // The pointer is loaded once into a local, so the test and the call see the same function even
    // if another thread replaces it in between.
    if (const ProbeLengthScaler probe = g_ProbeLengthScaler.load()) probe(f);
    Scale(f, g_CycleRetract, g_CyclePeck);
    ScaleHoming(f);
    ScaleCompensationMaps(f);
    app::ScaleLaserScanSettings(f);
    Scale(f, g_MaxJogTravel, g_LookAheadMaxLength);
    // Needs the new steps per unit, so this whole function has to run after ScaleAxes.
    ScaleHeightAdjust(f);
    for (int index = 0; index < g_ConstantCount; ++index) g_Constants[index].value *= f;
}
