// Start-up's own steps shared between its source files: the boxes and the card steps.
#pragma once

// A start-up box without an owner: caption "Error", the warning icon (the error icon for
// the machine side), texts translated.
void ShowStartupBox(const char* text, bool errorIcon = false);
// The same with two translated lines joined by a line feed.
void ShowStartupBox(const char* first, const char* second, bool errorIcon = false);

// Whether MORVEX.INI opens; when it does not, the box that says the program will not run
// without it has been shown.
bool MachineIniOpens();

// Demo mode: the limit words of every configured axis cleared, every enable and signal
// entry switched off.
void PrepareDemoMode();
// Card steps 26 to 32: chip reset and firmware version, laser word, spindle, pump and
// timer outputs, interrupts. False after its box.
bool StartCard();
// The firmware version from the card's identification text ("PIC" and six digits), with
// the probe engine and laser clock values that depend on it.
void ReadFirmwareVersion();
// The laser timing word from the two laser percentages and the tick clock.
void SetupLaserWord();
// The pump or timer output that applies (after the spindle output).
void StartPumpAndTimers();
