// The subjects of SetDefaultSettings, each giving the defaults of one group of settings;
// SetDefaultSettings calls them in this order.
#pragma once

void SetOverrideDefaults();
void SetToolDefaults();
// The shared block's words of the spindle, timed, frequency and PWM outputs.
void SetOutputBlockDefaults();
// The spindle, frequency, PWM and D/A outputs, the A/D meter, the laser power, the
// feed-following timer and the automatic output.
void SetOutputDefaults();
void SetProgramDefaults();
void SetCycleAndHomingDefaults();
void SetWorkModeAndKnifeDefaults();
void SetHeightAndCardDefaults();
// Torch and laser height control, the bevel head and the gas console.
void SetHeightControlDefaults();
// The touch-probe scan and the laser-probe scanner.
void SetProbeAndScanDefaults();
// Frame, outline and automatic digitizing, probe calibration and the laser scanner's
// scan values.
void SetDigitizeDefaults();
// The D/A calibration tables and the laser power ratio.
void SetConverterDefaults();
void SetMapRestartAndViewDefaults();
// The screen's layout, colours, title and pictures.
void SetScreenDefaults();
// Watched and other folders, editors, help file, serial devices and the pendant.
void SetScreenAndFileDefaults();
