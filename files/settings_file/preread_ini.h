// The early scan of the machine settings file for what must be known before the motion
// card is opened.
#pragma once

#include "files/settings_file/machine_ini.h"

// Sets the start-up settings, the axis letters and `demo` to their defaults, then takes
// DEMOMODE=, PCI48HREG=, PCI24HREG=, BUFFER= (held to 256-5000) and AXISCHAR= (8
// characters, blank-padded) from the file. Other lines are passed over silently; a file
// that cannot be opened leaves the defaults (start-up stops later on that file).
void PreReadMachineIni(int& demo, const char* path = app::kMachineIniFile);
