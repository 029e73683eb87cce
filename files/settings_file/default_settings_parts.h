// The subjects of SetDefaultSettings, each giving the defaults of one group of settings;
// SetDefaultSettings calls them in this order.
#pragma once

#include <string>

// A file or folder of the program folder, written as the settings file writes paths.
std::string InProgramFolder(const char* name);

void SetOverrideDefaults();
void SetToolDefaults();
// The spindle, frequency, PWM and D/A outputs with their calibration tables and block
// words, the A/D meter, the laser power, the feed-following timer and the automatic
// output.
void SetOutputDefaults();
void SetProgramDefaults();
void SetCycleAndHomingDefaults();
void SetWorkModeAndKnifeDefaults();
void SetHeightAndCardDefaults();
// Torch and laser height control, the bevel head and the gas console.
void SetHeightControlDefaults();
// The touch probe, probe calibration and frame, outline and automatic digitizing.
void SetDigitizeDefaults();
// The laser-probe scanner: its scan values, its settings and its files.
void SetLaserScanDefaults();
void SetMapRestartAndViewDefaults();
// Watched and other folders, editors, help file, serial devices and the pendant.
void SetScreenAndFileDefaults();
// The screen's layout, colours, title and pictures.
void SetScreenDefaults();
