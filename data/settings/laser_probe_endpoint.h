// Where the laser probe sits on its own network: the per-user registry values "Address",
// "HostAddress" and "Port" of section "LaserProbe". The probe's network is private to the
// machine, so fixed addresses of one private subnet serve until an operator changes them.
#pragma once

#include <string>

namespace platform {
class RegistryStore;
}

struct LaserProbeEndpointSettings {
    std::string probeAddress;  // the probe
    std::string hostAddress;   // this computer's interface on the probe's network
    int port;                  // the probe's listening port
    int timeoutMs;             // every probe call's bound; not stored
};
extern LaserProbeEndpointSettings g_LaserProbeEndpoint;

namespace app {
inline constexpr char kLaserProbeAddress[] = "192.168.77.10";
inline constexpr char kLaserProbeHostAddress[] = "192.168.77.1";
inline constexpr int kLaserProbePort = 7710;
inline constexpr int kLaserProbeTimeoutMs = 10000;
}  // namespace app

void LoadLaserProbeEndpoint(const platform::RegistryStore& store);
bool SaveLaserProbeEndpoint(platform::RegistryStore& store);
