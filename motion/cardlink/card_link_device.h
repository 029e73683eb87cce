// The thin layer between the card link and the driver toolkit: the toolkit library's use,
// the device opened with the plug-in, and its interrupt hook.
#pragma once

#include <memory>

#include "platform/cardkit/cardkit.h"

// An opened card as the card link holds it: the toolkit's handle, the device context
// that carries the interrupt callback, and whether it was opened as a PCI or an ISA
// device (the close names the same kind).
struct BrenlokDevice {
    struct Context {
        cardkit::IntHandler interruptCallback;
    };
    cardkit::Device* handle = nullptr;
    std::unique_ptr<Context> context;
    bool pci = false;
};

cardkit::Status Brenlok_LibInit();
cardkit::Status Brenlok_LibUninit();

// Opens the description with the plug-in "Brenlok": as a PCI device when `pci`, else as
// an ISA device standing on the description alone. On failure nothing stays open and
// `device` is as it was before.
cardkit::Status Brenlok_DeviceOpen(BrenlokDevice& device, const cardkit::CardDescription& card,
                                   bool pci, const cardkit::OpenOptions& options);
// Closes the device and frees its context; a device not open is refused.
cardkit::Status Brenlok_DeviceClose(BrenlokDevice& device);
// Handle and context present.
bool Brenlok_IsValidDevice(const BrenlokDevice& device);

// Interrupts served in the plug-in; `callback` gets the counters whenever the plug-in
// passes an interrupt on, on the toolkit's interrupt thread.
cardkit::Status Brenlok_IntEnable(BrenlokDevice& device, cardkit::IntHandler callback);
cardkit::Status Brenlok_IntDisable(BrenlokDevice& device);
