// The serial analog output module.
#include "devices/serial_analog_module.h"

#include "data/settings/settings_outputs.h"
#include "devices/module_exchange.h"

// Turns a voltage into one text command, sends it over the module's serial line and takes any
// reply at all as success. The public calls that touch the port take the lock and leave the
// sending to Exchange, which expects it held. An exchange without a reply closes the port, so
// later sends return 0 at once.
CSerialAnalogModule g_SerialAnalogModule;

namespace {
// The widest magnitude "%08.2f" of millivolts holds.
constexpr char kWidestNumber[] = "99999.99";
}  // namespace

std::string AnalogOutputCommand(float volts) {
    std::string number = ModuleNumber(volts);
    // An empty number means the voltage did not fit the field: -150 V would be -150000.00 mV and
    // goes out as -99999.99.
    if (number.empty()) number = std::string(volts < 0.0f ? "-" : "+") + kWidestNumber;
    return "$1AO" + number + "\r";
}

int CSerialAnalogModule::Open() {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (g_DacModulePort <= 0) return 0;
    if (m_Port.Open(static_cast<unsigned>(g_DacModulePort), devices::kModuleBaud, devices::kModuleDataBits,
                    devices::kParityMark, devices::kStopOne) == 0) {
        return 0;
    }
    return Exchange(g_DacInitial);
}

// Takes no lock here, because the overload locks the same non-recursive mutex.
int CSerialAnalogModule::SendValue() { return SendValue(g_DacInitial); }

int CSerialAnalogModule::SendValue(float volts) {
    std::lock_guard<std::mutex> hold(m_Lock);
    if (m_Port.IsOpen() == 0) return 0;
    return Exchange(volts);
}

void CSerialAnalogModule::Close() {
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Port.Close();
}

int CSerialAnalogModule::Exchange(float volts) {
    if (ModuleExchange(m_Port, AnalogOutputCommand(volts)).empty()) {
        m_Port.Close();
        return 0;
    }
    return 1;
}
