// A laser raster scan's start and end: the checks and the scan data file before the job,
// the arming by L700, and the closing and output at the job's end.
#include <cstdio>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "data/texts/app_object.h"
#include "data/texts/messages.h"
#include "digitize/laser_scan.h"
#include "digitize/laser_scan_output.h"
#include "interp/command_values.h"
#include "interp/state.h"
#include "motion/display/display_writers.h"
#include "motion/motion_queue.h"
#include "motion/record_writers.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "platform/files.h"
#include "platform/operator_services.h"

namespace {

// Work units by which AxisLimit pulls a fence inwards, so a target that lands on the fence through
// float rounding is still refused.
constexpr float kLimitMargin = 0.001f;
// Numerator of the step increment that ArmRaster stores: one whole point interval is 65536 parts.
constexpr int kPhaseOne = 65536;
// A fence at the step table's end is no fence.
constexpr float kNoLimit = 1e8f;

void ShowError(const std::string& text) {
    platform::BoxStyle style;
    style.icon = platform::BoxIcon::Error;
    platform::GetOperatorPrompt().MessageBox(TranslateText(text.c_str()), TranslateText("Error"), style);
}

// Turns a fence from machine steps into work units. 10000 steps at 1000 per unit with offsets 2
// and 1 give 7; a margin of 0.001 makes that 6.999 for a high fence, and the negated margin makes
// it 7.001 for a low one.
float AxisLimit(int axis, std::int32_t steps, float margin) {
    if (steps == motion::kNoLowLimitSteps || steps == motion::kNoHighLimitSteps) return margin < 0 ? kNoLimit : -kNoLimit;
    return static_cast<float>(steps) / g_StepsPerUnit[axis] - g_LocalOffset[axis] - g_WorkOffset[axis] - margin;
}

// The work-coordinate fences of an axis; ±1e8 where none is set.
void WorkLimits(int axis, float& low, float& high) {
    low = -kNoLimit;
    high = kNoLimit;
    // Leaves both fences open for an axis without limit entries, and keeps a zero scale out of the
    // division in AxisLimit.
    if (axis < 0 || axis >= motion::kLimitAxes || g_StepsPerUnit[axis] == 0.0f) return;
    low = AxisLimit(axis, g_SoftLimitLowSteps[axis], -kLimitMargin);
    high = AxisLimit(axis, g_SoftLimitHighSteps[axis], kLimitMargin);
    // The machine's travel fences bound the first two axes as well.
    if (axis < 2 && g_BoundariesOn != 0) {
        const float forced = AxisLimit(axis, g_BoundaryHighSteps[axis], kLimitMargin);
        // The tighter high fence wins; the low fence is not touched here.
        if (forced < high) high = forced;
    }
}

char AxisLetter(int axis) { return axis >= 0 && axis < app::kMaxAxes ? g_AxisLetters[axis] : '?'; }

// Returns false in all cases, so a check can show its message and refuse in one statement.
bool RefuseLimit(int axis, const char* text) {
    char shown[160];
    std::snprintf(shown, sizeof shown, "%c %s", AxisLetter(axis), TranslateText(text));
    ShowError(shown);
    return false;
}

// Needs g.overTravel filled in, because the scan axis runs past both ends of the line by that
// distance. The scan axis is refused when it just touches a fence, while the step axis may stand
// exactly on one.
bool InsideSoftLimits(const laserprobe::RasterGeometry& g, int scanAxis, int stepAxis) {
    if (!SoftLimitsEnabled()) return true;
    float low = 0.0f;
    float high = 0.0f;
    WorkLimits(scanAxis, low, high);
    if (low >= g.request.scanStart - g.overTravel) return RefuseLimit(scanAxis, "Axis Low Soft Limit Exceeded.");
    if (g.request.scanEnd + g.overTravel >= high) return RefuseLimit(scanAxis, "Axis High Soft Limit Exceeded.");
    WorkLimits(stepAxis, low, high);
    if (low > g.request.stepStart) return RefuseLimit(stepAxis, "Axis Low Soft Limit Exceeded.");
    if (g.request.stepEnd > high) return RefuseLimit(stepAxis, "Axis High Soft Limit Exceeded.");
    return true;
}

}  // namespace

// Clearing the pointer makes a repeated call harmless and lets ArmRaster see that no file is open.
void CLaserScan::CloseScanData() {
    if (scanData != nullptr) CloseFileShared(scanData);
    scanData = nullptr;
}

// Going back to 0 also drops the trigger direction meant for the next move, so a move after the
// scan does not inherit it.
void CLaserScan::SetRasterState(int state) {
    rasterState = state;
    if (state == 0) g_ScanSyncNext = 0;
}

// Returns 1 when the scan is ready for ArmRaster, 0 when it is refused or cancelled, and -1 when
// the data file does not open.
int CLaserScan::StartScan() {
    if (!IsConnected() || probeDialogRequest.load() != 0) return 0;
    if (hooks.parametersDialog && hooks.parametersDialog() != 1) return 0;
    const LaserScanState& s = g_LaserScanState;
    // Comes after the dialog so that confirmed values count. The masks keep 16 bits of frequency
    // and the 12 bits of the power word that JoinPower builds.
    m_Probe->SetAcquisition(laserprobe::kTriggered, static_cast<std::uint16_t>(s.c & 0xFFFF),
                            static_cast<std::uint16_t>(s.p & 0xFFF), 0);
    // Positional initialisation: the order must follow the fields of RasterRequest.
    laserprobe::RasterRequest request{s.x, s.i, s.y, s.j, s.a, s.b, g_LaserScanSettings.overTravelPoints, s.t};
    laserprobe::RasterGeometry planned{};
    // Both values are divisors later, in OverTravelInUse, ArmRaster and the line moves, so zero
    // has to be stopped here.
    if (request.pointsPerUnit <= 0 || request.linesPerUnit <= 0) {
        ShowError(laserprobe::RefusalText(laserprobe::RasterRefusal::kInvalidSize));
        return 0;
    }
    if (const auto refusal = laserprobe::PlanRaster(request, planned); refusal != laserprobe::RasterRefusal::kNone) {
        ShowError(laserprobe::RefusalText(refusal));
        return 0;
    }
    const bool axesValid = scanAxis >= 0 && scanAxis < app::kMaxAxes && stepAxis >= 0 && stepAxis < app::kMaxAxes;
    if (!axesValid) {
        ShowError(laserprobe::RefusalText(laserprobe::RasterRefusal::kInvalidSize));
        return 0;
    }
    LaserScanSettings& settings = g_LaserScanSettings;
    // The computed distance is written back to the settings, so a later start finds it positive
    // and uses it as it stands.
    if (settings.overTravel <= 0.0f) {
        settings.overTravel = laserprobe::OverTravelDistance(g_AxisFeedAccel[scanAxis], static_cast<float>(s.s),
                                                             settings.overTravelFactor);
    }
    planned.overTravel = laserprobe::OverTravelInUse(settings.overTravel, settings.overTravelPoints, s.a,
                                                     g_StepsPerUnit[scanAxis]);
    if (!InsideSoftLimits(planned, scanAxis, stepAxis)) return 0;
    // Taken over after the last check: a refused start leaves the previous geometry and any open
    // data file as they were.
    geometry = planned;
    // Zero stands for a height not set. EndScan puts it back to zero, so the fallback is chosen
    // afresh for the next scan.
    if (m_ReferenceHeight == 0.0f) m_ReferenceHeight = m_RangeEnd;
    CloseScanData();
    // Mode "wb" empties an existing file, so the data of the previous scan is gone from here on.
    scanData = OpenFileShared(g_LaserScanDataFile.c_str(), "wb");
    // A scan with nowhere to write its points must not run: the scan stays disarmed.
    armState = scanData != nullptr ? 1 : 0;
    return scanData != nullptr ? 1 : -1;
}

// Needs a successful StartScan before it. Returns 0, or an error number when there is no armed
// scan, no connection or no data file.
int CLaserScan::ArmRaster() {
    if (armState == 0 || !IsConnected() || scanData == nullptr) return laserprobe::kErrorNotArmed;
    if (g_PreviewMode.load() == 0 && GetQueueRunFlag() == 0) SetQueueRunFlag(1);
    lineCounter = 0;
    direction = 1;
    const laserprobe::RasterRequest& r = geometry.request;
    const float perUnit = g_StepsPerUnit[scanAxis];
    Store(g_SharedMemory, shm::ScannerAxis, scanAxis);
    // The trigger window begins at the first over-travel point, in machine coordinates. With start
    // 0, no offsets, 10 over-travel points at 50 per unit and 1000 steps per unit, s is -0.2 and
    // the window starts at step -200.
    const double s = static_cast<double>(r.scanStart) + g_LocalOffset[scanAxis] + g_WorkOffset[scanAxis] -
                     static_cast<double>(r.overTravelPoints) / r.pointsPerUnit;
    const std::int32_t windowStart = IntValue(s * perUnit);
    // The width is made whole before the start is added, so it does not depend on where the window
    // lies. 521 points at 50 per unit and 1000 steps per unit span 10420 steps.
    const std::int32_t windowEnd = IntValue(
        static_cast<double>(IntValue(static_cast<double>(geometry.points) / r.pointsPerUnit * perUnit)) +
        windowStart);
    Store(g_SharedMemory, shm::ScannerWindowStart, windowStart);
    Store(g_SharedMemory, shm::ScannerWindowEnd, windowEnd);
    const double stepsPerPoint = static_cast<double>(windowEnd - windowStart) / geometry.points;
    // With 20 steps per point the increment is 65536 / 20 = 3276.8 before IntValue. A window
    // without width stores 0 instead of dividing by zero.
    Store(g_SharedMemory, shm::ScannerStepIncrement,
          stepsPerPoint > 0.0 ? IntValue(kPhaseOne / stepsPerPoint) : 0);
    // State 1 makes StepLaserRaster call NextLine, which skips the read-out while lineCounter is
    // 0.
    SetRasterState(1);
    WriteDisplayAll();
    return 0;
}

int CLaserScan::EndScan() {
    ReportNotice(laserprobe::kNoticeCreatingOutput);
    if (!IsConnected()) {
        CloseScanData();
        return -1;
    }
    m_ReferenceHeight = 0.0f;
    armState = 0;
    if (m_Probe) m_Probe->StopMeasuring();
    firstLine.clear();
    // clear() alone keeps the memory; this asks for the full line of records to be given back.
    firstLine.shrink_to_fit();
    // The scan gives up its handle before the output step starts.
    CloseScanData();
    g_ScanSyncNext = 0;
    if (g_LaserScanSettings.restoreAcquisition != 0) RestoreAcquisition();
    return ShowOutputDialog();
}

int CLaserScan::ShowOutputDialog() {
    // The result travels through EndScan to FinishLaserScanAtJobEnd, where 1 reports success, -1
    // reports failure and other values stay silent.
    if (hooks.outputDialog) return hooks.outputDialog();
    // Without a screen the stored choices stand, as if the operator confirmed them.
    laserprobe::ScanOutputRun run = laserprobe::StoredOutputRun();
    return laserprobe::RunScanOutput(run, nullptr);
}

// NextLine sets state 2 and ScanLine sets state 1, so repeated calls alternate between positioning
// and measuring until one returns 0.
int StepLaserRaster() {
    int result = 0;
    switch (g_LaserScan.rasterState) {
    case 1: result = g_LaserScan.NextLine(); break;
    case 2: result = g_LaserScan.ScanLine(); break;
    default: return 0;
    }
    // The line methods return 0 both when the scan is done and when they set g_LineError; -1 tells
    // the two apart.
    return result == 0 && g_LineError != 0 ? -1 : result;
}

void FinishLaserScanAtJobEnd() {
    // State 0 means no raster was armed or it is already finished, so a second call produces no
    // second output.
    if (g_LaserScan.rasterState == 0) return;
    const int result = g_LaserScan.EndScan();
    if (result == 1) ReportNotice(laserprobe::kNoticeOutputCreated);
    if (result == -1) ReportNotice(laserprobe::kNoticeOutputFailed);
    g_LaserScan.rasterState = 0;
    g_ScanSyncNext = 0;
}
