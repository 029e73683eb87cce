// Discovery, reader thread and feature-report sending of the pendant libraries.
//
// The reader reads with a short time-out so that a close never has to kill it; the
// handles are only closed by the reader itself (after a failed read) or once it is joined.
#include "pendant/core/pendant_link.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace pendant {

// Keeps one pendant connection alive across two threads. Open stores the window, lets Discover
// fill the input and display handles and starts ReaderLoop, which passes input reports to the
// spec's callback while SendReports writes from the caller's thread. mutex_ guards handles and
// window and is released before a window is posted to; idleMutex_ serves only the reader's sleep.
// StopReader comes before handles are closed or replaced from outside the reader, and must run
// without mutex_, since the reader takes that lock on its way out.
PendantLink::~PendantLink() { StopReader(); }

// A reader left running from an earlier opening is ended and its handles closed, rather
// than forgotten while it still reads.
void PendantLink::Init() {
    Close();
    std::lock_guard lock(mutex_);
    window_ = {nullptr, nullptr};
}

int PendantLink::Open(const PendantWindow* window) {
    {
        std::lock_guard lock(mutex_);
        // An open link keeps the window it has; the one passed in is not looked at.
        if (inputHandle_ >= 0 && displayHandle_ >= 0 && readerRunning_) return kResultOk;
    }
    if (window == nullptr || window->post == nullptr) return kResultNothing;
    // A reader idling over closed handles, or one left from a partial opening, is ended
    // before the handles are found anew, so it never reads a handle being replaced.
    StopReader();
    {
        std::lock_guard lock(mutex_);
        CloseHandlesLocked();
        // Stored before the search, so that after a failed opening EnsureOpen can try again with
        // the same window.
        window_ = *window;
    }
    Discover();
    std::unique_lock lock(mutex_);
    if (inputHandle_ < 0 || displayHandle_ < 0) {
        CloseHandlesLocked();
        return kResultNotOpen;
    }
    if (spec_.greets) {
        const int day = DayOfMonth();
        const std::uint8_t greeting[kFeatureReportLength] = {
            kFeatureReportId, 0xFE, 0xFD, static_cast<std::uint8_t>(day), ' ', ' ', ' ', ' '};
        backend_->SetFeature(displayHandle_, greeting, sizeof greeting);
    }
    lock.unlock();
    // StopReader leaves this true, and a new reader would end at once.
    stop_ = false;
    // Set before the thread exists, so it cannot overwrite the false that the loop writes as it
    // ends.
    readerRunning_ = true;
    try {
        reader_ = std::thread([this] { ReaderLoop(); });
    } catch (const std::system_error&) {
        readerRunning_ = false;
        lock.lock();
        CloseHandlesLocked();
        return kResultNotOpen;
    }
    return kResultOk;
}

// Expects both handles at -1, because a role that is already filled is passed over. A node that
// fits both roles is opened twice, once per handle, and counts as two. If a node fails to open,
// its role stays free for a later one.
void PendantLink::Discover() {
    const std::vector<HidCollection> found = backend_->Enumerate(spec_.vendorId, spec_.productId);
    std::lock_guard lock(mutex_);
    collectionCount_ = 0;
    for (const HidCollection& node : found) {
        if (collectionCount_ >= 2) break;
        const bool display = displayHandle_ < 0 && node.featureReportLength == kFeatureReportLength;
        const bool input = inputHandle_ < 0 && node.inputReportLength == spec_.inputReportLength;
        if (!display && !input) continue;
        if (display) {
            displayHandle_ = backend_->Open(node.path);
            if (displayHandle_ >= 0) ++collectionCount_;
        }
        if (input && collectionCount_ < 2) {
            inputHandle_ = backend_->Open(node.path);
            if (inputHandle_ >= 0) ++collectionCount_;
        }
    }
}

void PendantLink::Close() {
    StopReader();
    std::lock_guard lock(mutex_);
    collectionCount_ = 0;
    CloseHandlesLocked();
}

// The caller holds mutex_. Setting both handles to -1 makes a repeated call do nothing.
void PendantLink::CloseHandlesLocked() {
    if (inputHandle_ >= 0) backend_->Close(inputHandle_);
    if (displayHandle_ >= 0) backend_->Close(displayHandle_);
    inputHandle_ = -1;
    displayHandle_ = -1;
}

void PendantLink::StopReader() {
    if (!reader_.joinable()) return;
    {
        // Without this lock the flag could change between the reader's check and its sleep; the
        // wake-up would be missed and the join would last the full idle time. A reader inside Read
        // notices the flag after at most kReadTimeoutMs.
        std::lock_guard lock(idleMutex_);
        stop_ = true;
    }
    idleWake_.notify_all();
    reader_.join();
}

bool PendantLink::EnsureOpen() {
    PendantWindow window;
    {
        std::lock_guard lock(mutex_);
        if (displayHandle_ >= 0 && inputHandle_ >= 0 && readerRunning_) return true;
        window = window_;
    }
    return Open(&window) == kResultOk;
}

int PendantLink::SendReports(const std::uint8_t* data, int length) {
    // Held for the whole transfer, so reports of two senders do not mix and the handle stays open.
    // 17 bytes go out as 7, 7 and 3, the last report filled up with zeros. After a failure the
    // earlier reports have already been sent.
    std::lock_guard lock(mutex_);
    if (displayHandle_ < 0) return kResultNotOpen;
    int at = 0;
    while (at < length) {
        std::uint8_t report[kFeatureReportLength] = {kFeatureReportId};
        const int take = std::min(kFeatureReportLength - 1, length - at);
        std::copy(data + at, data + at + take, report + 1);
        if (!backend_->SetFeature(displayHandle_, report, sizeof report)) return kResultReportFailed;
        at += take;
    }
    return kResultOk;
}

bool PendantLink::GetFeature(std::uint8_t* buffer, int length) {
    std::lock_guard lock(mutex_);
    if (displayHandle_ < 0) return false;
    buffer[0] = kFeatureReportId;
    return backend_->GetFeature(displayHandle_, buffer, static_cast<std::size_t>(length));
}

bool PendantLink::InputOpen() const {
    std::lock_guard lock(mutex_);
    return inputHandle_ >= 0;
}

void PendantLink::UseTestHooks(const PendantTestHooks& hooks) {
    // The open handles belong to the old backend, so they are closed before it is exchanged.
    Close();
    backend_ = hooks.backend != nullptr ? hooks.backend : &DefaultHidBackend();
    clock_ = hooks.clock;
}

int PendantLink::DayOfMonth() const {
    const std::time_t now = clock_ != nullptr ? clock_() : std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return utc.tm_mday;
}

// True when the full time has passed, false as soon as a stop is asked for.
bool PendantLink::IdleWait(int ms) {
    std::unique_lock lock(idleMutex_);
    return !idleWake_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stop_.load(); });
}

void PendantLink::PostIdle() {
    if (!spec_.postsIdle) return;
    PendantWindow window;
    {
        std::lock_guard lock(mutex_);
        window = window_;
    }
    if (window.post != nullptr) window.post(window.context, kMessageIdle, 0, 0);
}

void PendantLink::ReaderLoop() {
    std::vector<std::uint8_t> report(static_cast<std::size_t>(spec_.inputReportLength));
    while (!stop_) {
        int handle;
        PendantWindow window;
        {
            std::lock_guard lock(mutex_);
            handle = inputHandle_;
            window = window_;
        }
        if (handle < 0) {
            if (!IdleWait(spec_.idleSleepMs)) break;
            PostIdle();
            continue;
        }
        const int got = backend_->Read(handle, report.data(), report.size(), kReadTimeoutMs);
        // A time-out only leads back to the stop check; a report that arrives during a stop is
        // dropped.
        if (got == 0 || stop_) continue;
        if (got < 0) {
            {
                std::lock_guard lock(mutex_);
                // The thread lives on and idles over the closed handles. It does not reopen them
                // itself; that takes a call of Open or EnsureOpen.
                CloseHandlesLocked();
            }
            PostIdle();
            continue;
        }
        // Clears what a longer, earlier report left behind the bytes just read.
        std::fill(report.begin() + got, report.end(), 0);
        if (window.post != nullptr) spec_.onReport(report.data(), got, window);
    }
    readerRunning_ = false;
}

}  // namespace pendant
