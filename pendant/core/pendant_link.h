// The part both pendant libraries share: finding the pendant's two HID roles, the reader
// thread that posts each input report to the controller's window, and sending data as
// 8-byte feature reports. One link per library, process-wide, as the exports have no
// handle of their own.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <thread>

#include "pendant/core/hid_backend.h"
#include "pendant/pendant_api.h"

namespace pendant {

constexpr std::uint8_t kFeatureReportId = 6;
constexpr int kFeatureReportLength = 8;
constexpr int kReadTimeoutMs = 100;

struct DeviceSpec {
    std::uint16_t vendorId;
    std::uint16_t productId;
    int inputReportLength;
    int idleSleepMs;
    // The second pendant is told the day on opening, and is posted for while missing.
    bool greets;
    bool postsIdle;
    // Called on the reader thread for each report read, with the window to post to.
    void (*onReport)(const std::uint8_t* report, int length, const PendantWindow& window);
};

// The first library's scripting export hands one of these over in its test build.
struct PendantTestHooks {
    HidBackend* backend;          // nullptr puts back the hidraw backend
    std::time_t (*clock)();       // nullptr puts back the system clock
};

class PendantLink {
public:
    explicit PendantLink(const DeviceSpec& spec) : spec_(spec) {}
    ~PendantLink();

    void Init();
    int Open(const PendantWindow* window);
    void Close();
    // Opens again with the stored window when the pendant is not fully open.
    bool EnsureOpen();
    // Sends `data` 7 bytes per feature report; 0, or 101 when a report failed.
    int SendReports(const std::uint8_t* data, int length);
    bool GetFeature(std::uint8_t* buffer, int length);
    bool InputOpen() const;
    bool Stopping() const { return stop_.load(); }

    void UseTestHooks(const PendantTestHooks& hooks);
    // Day of the month, 1 to 31, of the current UTC date.
    int DayOfMonth() const;

private:
    void Discover();
    void CloseHandlesLocked();
    void StopReader();
    void ReaderLoop();
    bool IdleWait(int ms);
    void PostIdle();

    DeviceSpec spec_;
    HidBackend* backend_ = &DefaultHidBackend();
    std::time_t (*clock_)() = nullptr;

    mutable std::mutex mutex_;  // guards the handles, the window and the collection count
    int inputHandle_ = -1;
    int displayHandle_ = -1;
    int collectionCount_ = 0;
    PendantWindow window_{nullptr, nullptr};

    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> readerRunning_{false};
    std::mutex idleMutex_;
    std::condition_variable idleWake_;
};

}  // namespace pendant
