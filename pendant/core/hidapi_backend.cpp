// The hidraw backend over hidapi. hidapi 0.13 tells no report lengths, so they come from
// the node's report descriptor in sysfs. One hidraw node carries all reports of its
// interface, so it may hold both the input and the display role.
#include <hidapi/hidapi.h>

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "pendant/core/hid_backend.h"
#include "pendant/core/report_descriptor.h"

namespace pendant {
namespace {

// Carries the HidBackend calls over to hidapi and gives callers small integer handles instead of
// device pointers. Enumerate pairs the nodes hidapi lists with report lengths read from sysfs,
// Open files a device under a new handle, and the transfers look that handle up before they touch
// the device. The handle map is shared between threads under a mutex, but the transfers run
// outside it, so a read waiting for its time-out does not hold up a send.
ReportLengths LengthsOfNode(const std::string& devicePath) {
    const auto slash = devicePath.rfind('/');
    const std::string node = slash == std::string::npos ? devicePath : devicePath.substr(slash + 1);
    std::ifstream in("/sys/class/hidraw/" + node + "/device/report_descriptor", std::ios::binary);
    // A descriptor that cannot be read leaves this empty, so both lengths come out as 0 and the
    // node fits no role that needs a report.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseReportLengths(bytes.data(), bytes.size());
}

class HidapiBackend final : public HidBackend {
public:
    // hidapi keeps its last error text until hid_exit: the library's unload gives it back.
    ~HidapiBackend() override {
        for (const auto& [handle, device] : devices_) hid_close(device);
        hid_exit();
    }

    std::vector<HidCollection> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
        std::vector<HidCollection> found;
        if (hid_init() != 0) return found;
        hid_device_info* list = hid_enumerate(vendorId, productId);
        for (hid_device_info* info = list; info != nullptr; info = info->next) {
            const ReportLengths lengths = LengthsOfNode(info->path);
            found.push_back({info->path, lengths.input, lengths.feature});
        }
        hid_free_enumeration(list);
        return found;
    }

    int Open(const std::string& path) override {
        hid_device* device = hid_open_path(path.c_str());
        if (device == nullptr) return -1;
        std::lock_guard lock(mutex_);
        // Numbers count up from 1 and are not handed out again after a close, so a stale handle
        // finds nothing rather than another device.
        const int handle = next_++;
        devices_[handle] = device;
        return handle;
    }

    int Read(int handle, std::uint8_t* buffer, std::size_t length, int timeoutMs) override {
        hid_device* device = Find(handle);
        return device == nullptr ? -1 : hid_read_timeout(device, buffer, length, timeoutMs);
    }

    bool SetFeature(int handle, const std::uint8_t* report, std::size_t length) override {
        hid_device* device = Find(handle);
        return device != nullptr && hid_send_feature_report(device, report, length) >= 0;
    }

    bool GetFeature(int handle, std::uint8_t* report, std::size_t length) override {
        hid_device* device = Find(handle);
        return device != nullptr && hid_get_feature_report(device, report, length) >= 0;
    }

    void Close(int handle) override {
        hid_device* device = nullptr;
        {
            // The entry is taken out under the lock first, so a second Close of the same handle
            // returns early and hid_close runs once per device.
            std::lock_guard lock(mutex_);
            auto it = devices_.find(handle);
            if (it == devices_.end()) return;
            device = it->second;
            devices_.erase(it);
        }
        hid_close(device);
    }

private:
    hid_device* Find(int handle) {
        std::lock_guard lock(mutex_);
        auto it = devices_.find(handle);
        return it == devices_.end() ? nullptr : it->second;
    }

    std::mutex mutex_;
    std::map<int, hid_device*> devices_;
    int next_ = 1;
};

}  // namespace

// PendantLink calls this while it is being constructed, so for a static link the backend is
// complete first and destroyed later, and the reader can still finish its last read.
HidBackend& DefaultHidBackend() {
    static HidapiBackend backend;
    return backend;
}

}  // namespace pendant
