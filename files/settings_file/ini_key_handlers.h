// Handlers of the settings keys for work modes, tool changers and the knife; folders,
// files and operator options; outputs, inputs and the spindle; devices; compensation
// maps; the laser, raster and probes. The key table names them.
#pragma once

#include "files/settings_file/machine_ini.h"

// Work modes ("G54=" is mode 0 to "G60=" mode 6), tool changers, tool sensing, knife,
// saw and bevel head.
// The mode is read from the matched key's number.
void IniWorkMode(MachineIniReader& reader);
void IniAtc1(MachineIniReader& reader);
void IniAtc2(MachineIniReader& reader);
void IniG37(MachineIniReader& reader);
void IniKnifeMode(MachineIniReader& reader);
void IniKnifeAngle(MachineIniReader& reader);
void IniSawMode(MachineIniReader& reader);
void IniTorchBevel(MachineIniReader& reader);

// Folders, files and operator options ("CTRLF1=" is key 1 to "CTRLF8=" key 8).
void IniJobFileTypes(MachineIniReader& reader);
void IniDir(MachineIniReader& reader);
void IniLib(MachineIniReader& reader);
void IniPositions(MachineIniReader& reader);
void IniAutoMode(MachineIniReader& reader);
void IniAutoSet(MachineIniReader& reader);
void IniAutoDir(MachineIniReader& reader);
void IniAutoFDir(MachineIniReader& reader);
void IniAutoDelayCmd(MachineIniReader& reader);
void IniAutoRepeat(MachineIniReader& reader);
void IniLogFile(MachineIniReader& reader);
void IniLogDir(MachineIniReader& reader);
void IniHelpFile(MachineIniReader& reader);
void IniBitmapDir(MachineIniReader& reader);
void IniHomeDir(MachineIniReader& reader);
void IniEditor(MachineIniReader& reader);
void IniBmpEditor(MachineIniReader& reader);
// The key is read from the matched key's number.
void IniCtrlF(MachineIniReader& reader);
void IniNumKp(MachineIniReader& reader);
void IniAdjTrans(MachineIniReader& reader);
void IniKbPaEnab(MachineIniReader& reader);
void IniBtnOptions(MachineIniReader& reader);
void IniAnyKey(MachineIniReader& reader);

// Outputs, inputs, the automatic and timer outputs.
void IniAuxOut(MachineIniReader& reader);
void IniAuxIn(MachineIniReader& reader);
void IniEnab(MachineIniReader& reader);
void IniSignal(MachineIniReader& reader);
void IniVirtIn(MachineIniReader& reader);
void IniDrillBank(MachineIniReader& reader);
void IniAutoAux(MachineIniReader& reader);
void IniAuxOutVel(MachineIniReader& reader);
void IniPumpCont(MachineIniReader& reader);

// Spindle outputs.
void IniSpindle(MachineIniReader& reader);
void IniFreq(MachineIniReader& reader);
void IniPwm(MachineIniReader& reader);
void IniDa(MachineIniReader& reader);
void IniPwmDa(MachineIniReader& reader);

// Devices: pendant, serial remote control and keypad, control library, gas console.
void IniXhc(MachineIniReader& reader);
void IniMpg(MachineIniReader& reader);
void IniMpgDir(MachineIniReader& reader);
void IniKeypad(MachineIniReader& reader);
void IniKeypadDir(MachineIniReader& reader);
void IniComDll(MachineIniReader& reader);
void IniMobileDll(MachineIniReader& reader);
void IniAutoGas(MachineIniReader& reader);

// Torch and laser height control, the A/D monitor.
void IniThc(MachineIniReader& reader);
void IniThcLim(MachineIniReader& reader);
void IniThcDiv(MachineIniReader& reader);
void IniThcVel(MachineIniReader& reader);
void IniThcDisab(MachineIniReader& reader);
void IniThcAuto(MachineIniReader& reader);
void IniThcBtn(MachineIniReader& reader);
void IniLhc(MachineIniReader& reader);
void IniLhcVel(MachineIniReader& reader);
void IniLhcDisab(MachineIniReader& reader);
void IniAd(MachineIniReader& reader);

// Compensation maps.
void IniMapping(MachineIniReader& reader);
void IniAxisMap(MachineIniReader& reader);
void IniSurfaceMap(MachineIniReader& reader);
void IniGridMap(MachineIniReader& reader);

// Laser, raster engraving, laser-probe scanner, touch-probe scan.
void IniLaser(MachineIniReader& reader);
void IniBmpMargin(MachineIniReader& reader);
void IniBmpSet(MachineIniReader& reader);
void IniBmpOffset(MachineIniReader& reader);
void IniBmpStart(MachineIniReader& reader);
void IniBmpEnd(MachineIniReader& reader);
void IniLaserScan(MachineIniReader& reader);
void IniScan(MachineIniReader& reader);
void IniFsLock(MachineIniReader& reader);
