// A driver plug-in of another release: it identifies itself but refuses the controller's
// version, so start-up must stop at the version check.
#include <cstring>

#include "driver/driver_messages.h"
#include "platform/cardkit/plugin_abi.h"

namespace {

int g_Context = 0;

void Close(void*) {}

void Call(void*, KpCallRecord* call) {
    call->result = 0;
    if (call->message == kKpIdentify && call->data != nullptr) {
        auto* identity = static_cast<KpVersionRecord*>(call->data);
        identity->version = 90;
        std::strcpy(identity->text, "Brenlok v0.90");
        call->result = 1;
    }
}

int Open(KpOpenCall* openCall, void*, const KpDevice*, void** driverContext) {
    *openCall = {};
    openCall->close = Close;
    openCall->call = Call;
    *driverContext = &g_Context;
    return 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int KP_Init(KpInitRecord* init) {
    if (init == nullptr || init->toolkitVersion != kKpToolkitVersion) {
        return 0;
    }
    std::memset(init->driverName, 0, sizeof init->driverName);
    std::strcpy(init->driverName, "Brenlok");
    init->open = Open;
    return 1;
}
