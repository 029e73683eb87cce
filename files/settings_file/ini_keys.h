// The key handlers of the machine settings file, by subject, for the key table.
#pragma once

#include "files/settings_file/machine_ini.h"

// Axis definition keys.
void IniAxisSpec(MachineIniReader& reader);
// Works on the slot taken by the preceding "AXISSPEC=" and copies that axis's masks and
// polarities, so it must follow that line. It needs a channel P and refuses a resolution R, as
// both motors share the axis's steps per unit.
void IniAltAxisSpec(MachineIniReader& reader);
void IniAxisLo(MachineIniReader& reader);
void IniAxisHi(MachineIniReader& reader);
void IniAltAxisLo(MachineIniReader& reader);
void IniAltAxisHi(MachineIniReader& reader);
void IniExAltAxisLo(MachineIniReader& reader);
void IniExAltAxisHi(MachineIniReader& reader);
void IniAxisVel(MachineIniReader& reader);
void IniAxisAdj(MachineIniReader& reader);
void IniAxisBrake(MachineIniReader& reader);
void IniAxisMode(MachineIniReader& reader);

// Card timing and motion keys.
void IniPulsePerInt(MachineIniReader& reader);
void IniWatch(MachineIniReader& reader);
void IniPci48H(MachineIniReader& reader);
void IniPci24H(MachineIniReader& reader);
void IniStepPulse(MachineIniReader& reader);
void IniContDelay(MachineIniReader& reader);
// Accepted; the direction patterns it once set are fixed now.
void IniPresetDir(MachineIniReader& reader);
void IniDirLow(MachineIniReader& reader);
void IniHoldDir(MachineIniReader& reader);
void IniMaxStepV(MachineIniReader& reader);
void IniMaxStepVLaser(MachineIniReader& reader);
void IniAccel(MachineIniReader& reader);
void IniBacklash(MachineIniReader& reader);
void IniVGroup(MachineIniReader& reader);
void IniVScale(MachineIniReader& reader);
void IniVMatch(MachineIniReader& reader);
void IniMaxTrans(MachineIniReader& reader);
void IniMaxParam(MachineIniReader& reader);
void IniRapidJog(MachineIniReader& reader);
void IniRapidLock(MachineIniReader& reader);
void IniOverride(MachineIniReader& reader);

// Limit and homing keys.
void IniLoLim(MachineIniReader& reader);
void IniHiLim(MachineIniReader& reader);
void IniLoBound(MachineIniReader& reader);
void IniHiBound(MachineIniReader& reader);
void IniSoftLim(MachineIniReader& reader);
void IniTable(MachineIniReader& reader);
void IniLimCnt(MachineIniReader& reader);
void IniLimStep(MachineIniReader& reader);
void IniEscStep(MachineIniReader& reader);
void IniLimMode(MachineIniReader& reader);
void IniLimBuf(MachineIniReader& reader);
void IniG28Move(MachineIniReader& reader);
void IniG28AltMove(MachineIniReader& reader);
void IniG28Coord(MachineIniReader& reader);
void IniG28Check(MachineIniReader& reader);
void IniG28CheckTol(MachineIniReader& reader);
void IniG28LimCnt(MachineIniReader& reader);
void IniG28Req(MachineIniReader& reader);

// Program and G-code keys.
void IniUnit(MachineIniReader& reader);
void IniUnitConv(MachineIniReader& reader);
// Accepts 90 or 91; with another number the line is refused and the setting stays as it was.
void IniNMode(MachineIniReader& reader);
void IniArrayType(MachineIniReader& reader);
// Writes the same setting as letter M of "ARCS=" and "ARCTYPE=", so the last of these lines in the
// file decides.
void IniG2Modal(MachineIniReader& reader);
void IniArcs(MachineIniReader& reader);
void IniArcType(MachineIniReader& reader);
// Adds one radius and feed pair per line and refuses further lines once the table is full. Lines
// may come in any order, because FinishCurveFeeds sorts the table after the last line.
void IniArcFeed(MachineIniReader& reader);
// Letter F is converted with the machine unit in force when the line is read, so the unit has to
// be set earlier in the file.
void IniAutoArcFeed(MachineIniReader& reader);
void IniArcErr(MachineIniReader& reader);
void IniArcMin(MachineIniReader& reader);
void IniG08(MachineIniReader& reader);
// Letters not given keep their current values; negative D, R and L are stored as 0.
void IniG81Set(MachineIniReader& reader);
// Sets the same dwell as letter D of IniG81Set, so the later line wins.
void IniG81Dwell(MachineIniReader& reader);
// The direction ends up as 1 or -1 whatever the line holds.
void IniG84Set(MachineIniReader& reader);
void IniComChars(MachineIniReader& reader);
void IniCommaToDec(MachineIniReader& reader);
void IniSkipChars(MachineIniReader& reader);
void IniSpinChar(MachineIniReader& reader);
void IniCutComp(MachineIniReader& reader);
void IniCmdStart(MachineIniReader& reader);
void IniCmdEnd(MachineIniReader& reader);
void IniCmdAbort(MachineIniReader& reader);
void IniErrorAbort(MachineIniReader& reader);
void IniCmdError(MachineIniReader& reader);
void IniRestart(MachineIniReader& reader);
void IniCmdRestart(MachineIniReader& reader);
void IniCmdRestartFeed(MachineIniReader& reader);
void IniCmdRestartRapid(MachineIniReader& reader);
void IniL201(MachineIniReader& reader);
void IniL202(MachineIniReader& reader);
void IniL203Text(MachineIniReader& reader);
