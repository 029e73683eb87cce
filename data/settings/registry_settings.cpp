// The application's per-user registry values: keyboard jog, the history filters and the
// laser probe's addresses.
#include "data/texts/app_object.h"
#include "data/settings/laser_probe_endpoint.h"
#include "data/settings/settings.h"
#include "platform/registry.h"

namespace {

constexpr char kSection[] = "Settings";

struct RegistryValue {
    const char* name;
    int* global;
};

// Loading and saving both walk this table, so a row added here is read and written without further
// code.
const RegistryValue kValues[] = {
    {"KeyboardJog", &g_KeyboardJog},
    {"HistoryFilterF", &g_HistoryFilterFiles},
    {"HistoryFilterC", &g_HistoryFilterCommands},
};

constexpr int kDefaultValue = 1;

}  // namespace

void CMorvexApp::LoadRegistrySettings(const platform::RegistryStore& store) {
    for (const RegistryValue& value : kValues) {
        *value.global = store.GetProfileInt(kSection, value.name, kDefaultValue);
    }
    LoadLaserProbeEndpoint(store);
}

bool CMorvexApp::SaveRegistrySettings(platform::RegistryStore& store) {
    bool saved = true;
    for (const RegistryValue& value : kValues) {
        // Each write comes before the && and so is tried whatever failed earlier: if the first
        // value fails, the other two and the probe's are still written, and the result is false.
        saved = store.WriteProfileInt(kSection, value.name, *value.global) && saved;
    }
    return SaveLaserProbeEndpoint(store) && saved;
}
