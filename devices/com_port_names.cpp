// Which device a COM number names. The registry lets an installation map its adapters
// (USB serial, a pseudo-terminal of a test) without renaming devices.
#include <cstdlib>
#include <string>

#include "devices/com_port.h"
#include "devices/serial_ports.h"
#include "platform/registry.h"

void SetComPortRegistryFolder(const std::string& folder) { g_ComPortRegistryFolder = folder; }

std::string ComPortDevicePath(unsigned port) {
    if (port < devices::kFirstComPort || port > devices::kLastComPort) return "";
    const std::string name = "COM" + std::to_string(port);
    const platform::RegistryStore store(g_ComPortRegistryFolder.empty() ? platform::DefaultRegistryFolder()
                                                                        : g_ComPortRegistryFolder);
    std::string path = store.GetProfileString("Ports", name, "");
    if (!path.empty()) return path;
    const char* variable = std::getenv(("MORVEX_" + name).c_str());
    if (variable != nullptr && *variable != '\0') return variable;
    return "/dev/ttyS" + std::to_string(port - 1);
}
