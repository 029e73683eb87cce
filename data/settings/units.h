// Length units: their codes, the factors between them, the units in force, and the
// rescaling of the built-in inch defaults when the settings file names another unit.
#pragma once

namespace app {
constexpr int kUnitInch = 0;
constexpr int kUnitCentimetre = 1;
constexpr int kUnitMillimetre = 2;
constexpr int kUnitCount = 3;
// The block's UnitsPerMetre for each unit.
constexpr float kUnitsPerMetre[kUnitCount] = {39.37008f, 100.0f, 1000.0f};
}  // namespace app

// The settings file's unit, the unit values are held in, and the one before it (G23).
extern int g_MachineUnit;
extern int g_CurrentUnit;
extern int g_PreviousUnit;
extern int g_UnitConvMode;
// The menu's unit marks: 1 for the current unit (inch, cm, mm).
extern int g_UnitMarks[app::kUnitCount];

// The factor that turns a length in unit `from` into unit `to`; 0 when either is not a
// unit code.
float UnitFactor(int from, int to);

// Rescales the inch defaults to `unit` (the settings file's "UNIT="): lengths, feeds and
// accelerations multiplied, steps per unit divided, the default feeds set again. Nothing
// for inch or a code that is not a unit.
void ConvertUnits(int unit);

// The unit the operator last chose, kept in the machine state file ("LASTUNIT="); no
// unit (kNoUnitRequest) until a file gives one, so a first start keeps the settings
// file's unit.
extern int g_SavedUnit;

// Rescales every length, feed, acceleration and position held in unit `from` to unit
// `to`; 1 when it did, 0 (nothing changed) when the two are the same or not units.
int ConvertAllUnits(int from, int to);

// Makes `unit` current (0 inch, 1 centimetre, 2 millimetre; -1 the previous unit),
// rescaling every value held, then saves the position files and refreshes the view.
// A unit already current changes nothing and saves nothing. The unit asked for is kept
// in g_RequestedUnit (kNoUnitRequest when none was).
void SetUnits(int unit);
namespace app {
constexpr int kNoUnitRequest = -2;
}  // namespace app
extern int g_RequestedUnit;

// Puts the unit settings back to zero.
void ResetUnitSettings();
// Clears g_SavedUnit and the recorded request.
void ResetUnitRequest();
