// The process-wide serial ports of the worker-thread devices and the registry folder the
// COM numbers are looked up in. Each port is opened, read and closed by its device's
// worker thread alone.
#pragma once

#include <string>

#include "devices/com_port.h"

extern CComPort g_AdMeterPort;
extern CComPort g_KeypadPort;
extern CComPort g_MpgPort;
extern CComPort g_AutoGasPort;

// Set by start-up (the registry folder it reads); empty: the user's.
extern std::string g_ComPortRegistryFolder;

// Back to process start: the A/D monitor and gas link threads stopped, the analog output
// module and the four ports closed, the registry folder forgotten, the gas link's texts
// emptied, the keypad's and the remote's state and the job file list put back.
void ResetSerialDevices();
