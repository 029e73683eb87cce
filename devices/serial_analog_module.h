// The serial analog output module: the D/A output's voltage carried to module 1 on its
// own serial line ("DA=" T 2) when the spindle word, L51 or the D/A slider change it.
#pragma once

#include <mutex>
#include <string>

#include "devices/com_port.h"

namespace devices {
constexpr unsigned kModuleBaud = 300;
constexpr int kModuleDataBits = 7;
}  // namespace devices

// "$1AO%c%08.2f\r" for `volts`; a voltage too wide for the format goes as its limit.
std::string AnalogOutputCommand(float volts);

class CSerialAnalogModule {
public:
    // Opens the port of g_DacModulePort and sends g_DacInitial: 1 when the module
    // answered, else 0 with the port closed (0 at once for a port number below 1).
    int Open();
    // Sends g_DacInitial: 1 when the module answered; 0 when the port is closed, or
    // nothing came back, which closes the port until the program ends.
    int SendValue();
    // The same for a given voltage.
    int SendValue(float volts);
    void Close();
    int IsOpen() const { return m_Port.IsOpen(); }

private:
    // Each command and its reply under the module's lock, so each call reads the reply
    // to its own command (the job thread and the screen both send).
    int Exchange(float volts);

    std::mutex m_Lock;
    CComPort m_Port;
};

// The one module of the process; closed until start-up opens it.
extern CSerialAnalogModule g_SerialAnalogModule;
