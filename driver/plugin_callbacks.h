// The plug-in's callbacks as the toolkit calls them (their contexts in plugin_abi.h).
#pragma once

#include <cstdint>

#include "platform/cardkit/plugin_abi.h"

extern "C" {
// The one exported symbol.
__attribute__((visibility("default"))) int KP_Init(KpInitRecord* init);
}

int KP_Open(KpOpenCall* openCall, void* kitHandle, const KpDevice* openData,
            void** driverContext);
void KP_Close(void* driverContext);
void KP_Call(void* driverContext, KpCallRecord* call);
int KP_IntEnable(void* driverContext, KpCallRecord* call, void** interruptContext);
void KP_IntDisable(void* interruptContext);
int KP_IntAtIrql(void* interruptContext, int* claimed);
uint32_t KP_IntAtDpc(void* interruptContext, uint32_t count);
