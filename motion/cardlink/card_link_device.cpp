// The card link's toolkit layer: library use, device open and close with the plug-in,
// and the interrupt hook whose work the plug-in does.
#include "motion/cardlink/card_link_device.h"

namespace {

constexpr char kPluginName[] = "Brenlok";

// The toolkit's handler: the interrupt was served in the plug-in already, so the
// counters only reach the callback the device context holds.
void Brenlok_IntHandler(const BrenlokDevice::Context* context, const cardkit::IntResult& result) {
    if (context != nullptr && context->interruptCallback) {
        context->interruptCallback(result);
    }
}

}  // namespace

cardkit::Status Brenlok_LibInit() { return cardkit::DriverOpen(); }

cardkit::Status Brenlok_LibUninit() { return cardkit::DriverClose(); }

cardkit::Status Brenlok_DeviceOpen(BrenlokDevice& device, const cardkit::CardDescription& card,
                                   bool pci, const cardkit::OpenOptions& options) {
    auto context = std::make_unique<BrenlokDevice::Context>();
    cardkit::Device* handle = nullptr;
    const cardkit::Status status =
        pci ? cardkit::PciDeviceOpen(&handle, card, kPluginName, options)
            : cardkit::IsaDeviceOpen(&handle, card, kPluginName, options);
    if (status != kKpStatusOk) {
        if (handle != nullptr) {
            cardkit::DeviceClose(handle);
        }
        return status;
    }
    device.handle = handle;
    device.context = std::move(context);
    device.pci = pci;
    return kKpStatusOk;
}

cardkit::Status Brenlok_DeviceClose(BrenlokDevice& device) {
    if (device.handle == nullptr) {
        return kKpStatusInvalidHandle;
    }
    const cardkit::Status status = cardkit::DeviceClose(device.handle);
    device.handle = nullptr;
    device.context.reset();
    return status;
}

bool Brenlok_IsValidDevice(const BrenlokDevice& device) {
    return device.handle != nullptr && device.context != nullptr;
}

cardkit::Status Brenlok_IntEnable(BrenlokDevice& device, cardkit::IntHandler callback) {
    if (!Brenlok_IsValidDevice(device)) {
        return kKpStatusInvalidHandle;
    }
    device.context->interruptCallback = std::move(callback);
    const BrenlokDevice::Context* context = device.context.get();
    return cardkit::IntEnable(device.handle, [context](const cardkit::IntResult& result) {
        Brenlok_IntHandler(context, result);
    });
}

cardkit::Status Brenlok_IntDisable(BrenlokDevice& device) {
    if (!Brenlok_IsValidDevice(device)) {
        return kKpStatusInvalidHandle;
    }
    return cardkit::IntDisable(device.handle);
}
