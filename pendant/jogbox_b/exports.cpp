// The second pendant library's exports: a text display fed with the caller's bytes, and
// 8-byte input reports checked against the day of the month before they are posted.
#include <algorithm>
#include <atomic>

#include "pendant/core/check_byte.h"
#include "pendant/core/jogbox_display.h"
#include "pendant/core/pendant_link.h"

namespace pendant {
namespace {

// Written by the reader thread, read and cleared by the caller's thread.
std::atomic<std::uint32_t> g_KeyWord{0};
// Holds a running sum, not the latest step: two reports of +1 and one of -3 leave -1 until the
// caller's thread takes it.
std::atomic<int> g_WheelTotal{0};

// Declared ahead because OnReport needs the link for the day of the month, while the link's
// construction needs OnReport.
PendantLink& Link();

void OnReport(const std::uint8_t* report, int length, const PendantWindow& window) {
    // Bytes 2 to 5 are joined lowest first: 01 02 03 04 gives 0x04030201. The top byte is widened
    // to unsigned before the shift, since a value of 0x80 or more would not fit a signed int.
    const std::uint32_t word = report[2] | (report[3] << 8) | (report[4] << 16) | (std::uint32_t{report[5]} << 24);
    g_KeyWord = word;
    // The byte counts as signed here, so 0xFF takes one off the total, while the message below
    // carries the same byte unsigned, as 255.
    g_WheelTotal += static_cast<std::int8_t>(report[6]);
    if (report[7] == ExpectedCheckByte(report[1], report[2], Link().DayOfMonth())) {
        window.post(window.context, kMessageInput, report[6], static_cast<std::intptr_t>(word));
    } else {
        window.post(window.context, kMessageInput, 0, 0);
    }
}

PendantLink& Link() {
    static PendantLink link({0x10CE, 0xEB91, 8, 100, true, true, OnReport});
    return link;
}

}  // namespace
}  // namespace pendant

using namespace pendant;

extern "C" {

__attribute__((visibility("default"))) int Xinit() {
    Link().Init();
    g_KeyWord = 0;
    g_WheelTotal = 0;
    return 0;
}

__attribute__((visibility("default"))) int XOpen(const PendantWindow* window) { return Link().Open(window); }

__attribute__((visibility("default"))) int XClose() {
    Link().Close();
    return 0;
}

__attribute__((visibility("default"))) int XGetInput(int* values, std::uint8_t* count) {
    if (!Link().InputOpen() || Link().Stopping()) {
        // With the input closed, both values are dropped, so a later opening does not hand out
        // movement left from before.
        g_KeyWord = 0;
        g_WheelTotal = 0;
        return kResultInputClosed;
    }
    if (values != nullptr) {
        values[0] = static_cast<int>(g_KeyWord.load());
        // Reading and zeroing are one atomic step. With a separate load and store, a delta the
        // reader thread adds between the two would be lost.
        values[1] = g_WheelTotal.exchange(0);
    }
    if (count != nullptr) *count = 2;
    return kResultOk;
}

// A payload longer than the buffer's 61 bytes is cut, never written past the buffer.
__attribute__((visibility("default"))) int XSendOutput(const void* data, std::uint8_t* length) {
    if (!Link().EnsureOpen()) return kResultNotOpen;
    DisplayBuffer buffer;
    WriteDisplayHeader(buffer, Link().DayOfMonth());
    // Without data or a length the payload is 0 and the header goes out alone. A length of 200 is
    // cut to 61.
    const int payload = data != nullptr && length != nullptr ? std::min<int>(*length, kDisplayPayloadMax) : 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (payload > 0) std::copy(bytes, bytes + payload, buffer.bytes + buffer.length);
    buffer.length += payload;
    // The length is both input and output: it comes in as the payload's size and goes back as the
    // whole buffer's, header included.
    if (length != nullptr) *length = static_cast<std::uint8_t>(buffer.length);
    return Link().SendReports(buffer.bytes, buffer.length);
}

__attribute__((visibility("default"))) int XWritDev(const void* data, std::uint8_t* length) {
    // The caller's bytes go out as they are, with no header in front. An empty request succeeds
    // before the link is touched, so it never opens the pendant.
    if (data == nullptr || length == nullptr || *length == 0) return kResultOk;
    if (!Link().EnsureOpen()) return kResultNotOpen;
    return Link().SendReports(static_cast<const std::uint8_t*>(data), *length);
}

// Answers 1 for success and 0 for failure, unlike the kResult codes of its neighbours, where 0 is
// success.
__attribute__((visibility("default"))) int GetDeviceData(std::uint8_t* buffer, std::uint8_t length) {
    if (buffer == nullptr || length == 0) return 0;
    return Link().GetFeature(buffer, length) ? 1 : 0;
}

#ifdef PENDANT_TEST_HOOKS
__attribute__((visibility("default"))) void PendantTestScript(const PendantTestHooks* hooks) {
    Link().UseTestHooks(hooks != nullptr ? *hooks : PendantTestHooks{nullptr, nullptr});
}
#endif
}
