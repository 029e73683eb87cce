/*
 * Holds the probe's addresses, port and timeout in one global that starts with the built-in
 * defaults; loading and saving pass all but the timeout through the registry store.
 */
#include "data/settings/laser_probe_endpoint.h"

#include "platform/registry.h"

namespace {
constexpr char kSection[] = "LaserProbe";
}  // namespace

LaserProbeEndpointSettings g_LaserProbeEndpoint{app::kLaserProbeAddress, app::kLaserProbeHostAddress,
                                                app::kLaserProbePort, app::kLaserProbeTimeoutMs};

void LoadLaserProbeEndpoint(const platform::RegistryStore& store) {
    // The fallback is the built-in default, not the value held before, so loading again drops
    // unsaved changes.
    g_LaserProbeEndpoint.probeAddress = store.GetProfileString(kSection, "Address", app::kLaserProbeAddress);
    g_LaserProbeEndpoint.hostAddress = store.GetProfileString(kSection, "HostAddress", app::kLaserProbeHostAddress);
    g_LaserProbeEndpoint.port = store.GetProfileInt(kSection, "Port", app::kLaserProbePort);
}

bool SaveLaserProbeEndpoint(platform::RegistryStore& store) {
    bool saved = store.WriteProfileString(kSection, "Address", g_LaserProbeEndpoint.probeAddress);
    // The write stands left of && so that it still runs after an earlier failure.
    saved = store.WriteProfileString(kSection, "HostAddress", g_LaserProbeEndpoint.hostAddress) && saved;
    return store.WriteProfileInt(kSection, "Port", g_LaserProbeEndpoint.port) && saved;
}
