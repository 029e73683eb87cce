// The process-wide serial ports.
#include "devices/serial_ports.h"

#include "devices/ad_monitor.h"
#include "devices/gas_link.h"
#include "devices/job_list_selection.h"
#include "devices/keypad_terminal.h"
#include "devices/serial_analog_module.h"
#include "devices/serial_remote.h"

CComPort g_AdMeterPort;
CComPort g_KeypadPort;
CComPort g_MpgPort;
CComPort g_AutoGasPort;
std::string g_ComPortRegistryFolder;

void ResetSerialDevices() {
    StopADMonitor();
    // The link's thread owns its port: it goes before the port is closed under it.
    ResetGasLink();
    g_SerialAnalogModule.Close();
    g_AdMeterPort.Close();
    g_KeypadPort.Close();
    g_MpgPort.Close();
    g_AutoGasPort.Close();
    g_ComPortRegistryFolder.clear();
    ResetKeypadTerminal();
    ResetSerialRemote();
    ClearJobList();
}
