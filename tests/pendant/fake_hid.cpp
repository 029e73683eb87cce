// The scripted pendant: reads block until a report is delivered, the time-out passes or
// the pendant is unplugged.
#include "pendant/fake_hid.h"

#include <algorithm>
#include <chrono>

namespace pendant_test {

// A test thread plugs, unplugs and delivers reports while the library under test enumerates,
// opens, reads and sends. One mutex guards all the state they share, and the condition variable
// wakes a blocked Read when a report arrives or the device goes away. Unplugging makes later calls
// fail but leaves the opened handles listed until they are closed, so tests can see whether the
// library cleans up.
void FakeHid::Plug(int inputReportLength) {
    std::lock_guard lock(mutex_);
    plugged_ = true;
    inputLength_ = inputReportLength;
}

void FakeHid::Unplug() {
    {
        // The lock ends before the notify so that the woken reader can take the mutex at once.
        std::lock_guard lock(mutex_);
        plugged_ = false;
    }
    wake_.notify_all();
}

void FakeHid::Deliver(std::vector<std::uint8_t> report) {
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    }
    wake_.notify_all();
}

void FakeHid::FailFeatureAfter(int reports) {
    std::lock_guard lock(mutex_);
    // Counts the reports still accepted from now on: 0 fails the next one, and the initial -1 sets
    // no limit.
    featuresLeft_ = reports;
}

std::vector<std::vector<std::uint8_t>> FakeHid::Features() {
    std::lock_guard lock(mutex_);
    return features_;
}

int FakeHid::Enumerations() {
    std::lock_guard lock(mutex_);
    return enumerations_;
}

int FakeHid::OpenHandles() {
    std::lock_guard lock(mutex_);
    return static_cast<int>(open_.size());
}

std::vector<pendant::HidCollection> FakeHid::Enumerate(std::uint16_t, std::uint16_t) {
    std::lock_guard lock(mutex_);
    ++enumerations_;
    if (!plugged_) return {};
    return {{"/dev/fake-keys", inputLength_, 0}, {"/dev/fake-display", 0, 8}};
}

int FakeHid::Open(const std::string&) {
    std::lock_guard lock(mutex_);
    if (!plugged_) return -1;
    open_.push_back(nextHandle_);
    return nextHandle_++;
}

int FakeHid::Read(int, std::uint8_t* buffer, std::size_t length, int timeoutMs) {
    std::unique_lock lock(mutex_);
    // The condition is tested before sleeping, so a report delivered earlier is returned without a
    // wait.
    wake_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !plugged_ || !reports_.empty(); });
    // Unplugging comes before queued reports: they stay in the queue and the read fails. A plain
    // time-out returns 0.
    if (!plugged_) return -1;
    if (reports_.empty()) return 0;
    const std::vector<std::uint8_t> report = std::move(reports_.front());
    reports_.pop_front();
    // A report longer than the buffer is cut, and its remainder is lost.
    const std::size_t n = std::min(length, report.size());
    std::copy(report.begin(), report.begin() + static_cast<long>(n), buffer);
    return static_cast<int>(n);
}

bool FakeHid::SetFeature(int, const std::uint8_t* report, std::size_t length) {
    std::lock_guard lock(mutex_);
    if (!plugged_ || featuresLeft_ == 0) return false;
    if (featuresLeft_ > 0) --featuresLeft_;
    features_.emplace_back(report, report + length);
    return true;
}

bool FakeHid::GetFeature(int, std::uint8_t* report, std::size_t length) {
    std::lock_guard lock(mutex_);
    if (!plugged_) return false;
    // Byte 0, the report id, is left as the caller set it; the others hold their own index.
    for (std::size_t i = 1; i < length; ++i) report[i] = static_cast<std::uint8_t>(i);
    return true;
}

void FakeHid::Close(int handle) {
    std::lock_guard lock(mutex_);
    open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
}

}  // namespace pendant_test
