// The axis map's tables and the cursor the axis-map commands record through.
#include <algorithm>
#include <cstddef>

#include "motion/compensation_maps.h"

namespace {

bool ValidAxis(int axis) { return axis >= 0 && axis < app::kMaxAxes; }

}  // namespace

bool CAxisMap::SameHeader(int axis, float s, float e, float m) const {
    // ValidAxis comes first so that an axis out of range is refused before it indexes the arrays.
    return ValidAxis(axis) && start[axis] == s && end[axis] == e && spacing[axis] == m;
}

int CAxisMap::GetCount(int axis) const { return ValidAxis(axis) ? cellCount[axis] : 0; }

// On false, values is left as it was. AddAxisCorrections relies on the false for k + 1 to learn
// that cell k is the last one.
bool CAxisMap::GetCell(int axis, int k, float values[app::kMaxAxes]) const {
    if (!ValidAxis(axis) || k < 0 || k >= cellCount[axis]) return false;
    const std::size_t first = static_cast<std::size_t>(k) * app::kMaxAxes;
    // The cell count and the stored values are separate members, so a count larger than the
    // storage is caught here rather than read past its end.
    if (first + app::kMaxAxes > cells[axis].size()) return false;
    std::copy_n(cells[axis].begin() + static_cast<std::ptrdiff_t>(first), app::kMaxAxes, values);
    return true;
}

bool CAxisMap::SetCell(int axis, int k, const float values[app::kMaxAxes]) {
    if (!ValidAxis(axis) || k < 0 || k >= cellCount[axis]) return false;
    const std::size_t first = static_cast<std::size_t>(k) * app::kMaxAxes;
    if (first + app::kMaxAxes > cells[axis].size()) return false;
    std::copy_n(values, app::kMaxAxes, cells[axis].begin() + static_cast<std::ptrdiff_t>(first));
    return true;
}

void CAxisMap::Scale(int axis, float factor) {
    if (!ValidAxis(axis) || axisConfigured[axis] == 0) return;
    for (float& value : cells[axis]) value *= factor;
}

// The axes are stored unchecked; the methods that use them test them with ValidAxis. currentCell
// keeps its old value until FirstPoint or LastPoint places it.
void CAxisMap::BeginRecording(int axis, int measured) {
    recordingAxis = axis;
    measuredAxis = measured;
    recording = 1;
}

void CAxisMap::EndRecording() {
    // -1 fails ValidAxis, so after this the point methods return kNoPoint and RecordError and
    // SetCellValue do nothing.
    recordingAxis = -1;
    measuredAxis = -1;
    recording = 0;
}

// The table can run downward: with start 100, end 0 and spacing 10, cell 3 is at 70. The axis is
// not checked here, so callers do that first.
float CAxisMap::Nominal(int axis, int k) const {
    const float step = spacing[axis] * static_cast<float>(k);
    return end[axis] < start[axis] ? start[axis] - step : start[axis] + step;
}

float CAxisMap::FirstPoint() {
    if (!ValidAxis(recordingAxis)) return kNoPoint;
    currentCell = 0;
    return start[recordingAxis];
}

float CAxisMap::LastPoint() {
    if (!ValidAxis(recordingAxis)) return kNoPoint;
    currentCell = std::max(0, cellCount[recordingAxis] - 1);
    return end[recordingAxis];
}

float CAxisMap::NextPoint() {
    if (!ValidAxis(recordingAxis)) return kNoPoint;
    // At the last cell the cursor stays put and the same point is returned again. The inner max
    // keeps the upper bound at 0 for an empty table, since std::clamp needs bounds in order.
    currentCell = std::clamp(currentCell + 1, 0, std::max(0, cellCount[recordingAxis] - 1));
    return Nominal(recordingAxis, currentCell);
}

float CAxisMap::PreviousPoint() {
    if (!ValidAxis(recordingAxis)) return kNoPoint;
    currentCell = std::clamp(currentCell - 1, 0, std::max(0, cellCount[recordingAxis] - 1));
    return Nominal(recordingAxis, currentCell);
}

void CAxisMap::RecordError(const float positions[], const float localOffsets[], const float workOffsets[]) {
    if (!ValidAxis(recordingAxis) || !ValidAxis(measuredAxis)) return;
    // With position 25.02, local offset 5 and work offset 0 the coordinate is 20.02; if the axis
    // measures itself at cell 2 of a table from 0 with spacing 10, the error is 0.02. For another
    // measured axis the whole coordinate is the error.
    float error = positions[measuredAxis] - localOffsets[measuredAxis] - workOffsets[measuredAxis];
    if (measuredAxis == recordingAxis) error -= Nominal(recordingAxis, currentCell);
    SetCellValue(currentCell, error);
}

void CAxisMap::SetCellValue(int k, float value) {
    if (!ValidAxis(recordingAxis) || !ValidAxis(measuredAxis)) return;
    // The whole row is read, changed in one place and written back, so corrections recorded
    // earlier for other measured axes survive.
    float values[app::kMaxAxes];
    if (!GetCell(recordingAxis, k, values)) return;
    values[measuredAxis] = value;
    SetCell(recordingAxis, k, values);
}
