// What the two unit conversions share: scaling a list of values, and the settings of the
// digitizing and scanning subsystem that both the settings file's unit and a later unit
// change rescale.
#pragma once

struct ThcMaterialRecord;

namespace app {

template <class... T>
void Scale(float factor, T&... values) {
    ((values *= factor), ...);
}

// The probing, digitizing and frame and outline scan lengths and feeds, x `factor`.
void ScaleScanSettings(float factor);
// The laser scanner's lengths x `factor`, its resolutions in points per unit / `factor`.
void ScaleLaserScanSettings(float factor);

}  // namespace app

namespace app {

// Whether axis slot `axis` holds lengths (not a rotary axis).
bool IsLinearAxis(int axis);

// The parts of ConvertAllUnits kept with the settings of the other subsystems, each
// x `factor` (steps of a unit / `factor`).
// Bitmap engraving lengths and cutter compensation's lengths.
void ScaleBitmapAndCutterSettings(float factor);
// Work mode values, tool sensing, registers, point tables, stored positions and tool
// changers.
void ScaleToolAndTableSettings(float factor);
// Knife, saw, canned cycle, probing and scanning, homing, compensation maps, jog and
// look-ahead lengths, the height-adjust axis and the expression constants.
void ScaleMachineSettings(float factor);

// One torch height record's lengths and feeds, and its feed table's feeds with their step
// periods worked out again on the present steps per unit of the height axis.
void ScaleTorchHeightRecord(ThcMaterialRecord& record, float factor);
// The live torch height record, then the saved configurations.
void ScaleTorchHeightSettings(float factor);

}  // namespace app

// The probing commands' own lengths (the probe's travel, depth and lift, the grid scan's
// clearing lift, the profile scan's step) hand in their rescaling when the commands are
// registered; null until then. Only a unit change rescales them: their start-up values
// are the machine unit's.
using ProbeLengthScaler = void (*)(float factor);
void SetProbeLengthScaler(ProbeLengthScaler scaler);

// The saved torch height configurations hand in their rescaling while their list is
// loaded, and take it back when the list is freed; null while there is no list.
using SavedThcScaler = void (*)(float factor);
void SetSavedThcScaler(SavedThcScaler scaler);
