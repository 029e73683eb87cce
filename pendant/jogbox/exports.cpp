// The first pendant library's exports: a numeric display fed from the controller's
// colon-separated text, and 6-byte input reports posted as key words.
#include <atomic>
#include <cstring>

#include "pendant/core/jogbox_display.h"
#include "pendant/core/pendant_link.h"

namespace pendant {
namespace {

constexpr std::uint8_t kFourthAxisPosition = 0x18;
constexpr std::uintptr_t kWParamKeys = 256;
constexpr std::uintptr_t kWParamNothing = 257;

// Written by the reader thread, read by the caller's thread.
std::atomic<std::uint32_t> g_KeyWord{0};
std::atomic<bool> g_OrderFlag{false};

void OnReport(const std::uint8_t* report, int length, const PendantWindow& window) {
    const std::uint32_t word = report[1] | (report[2] << 8) | (report[3] << 16) | (std::uint32_t{report[4]} << 24);
    g_KeyWord = word;
    if (report[3] != 0) g_OrderFlag = report[3] == kFourthAxisPosition;
    if (word == 0) {
        window.post(window.context, kMessageInput, kWParamNothing, 0);
    } else {
        window.post(window.context, kMessageInput, kWParamKeys, static_cast<std::intptr_t>(word));
    }
}

PendantLink& Link() {
    static PendantLink link({0x10CE, 0xEB70, 6, 200, false, false, OnReport});
    return link;
}

}  // namespace
}  // namespace pendant

using namespace pendant;

extern "C" {

__attribute__((visibility("default"))) int Xinit() {
    Link().Init();
    g_KeyWord = 0;
    g_OrderFlag = false;
    return -1;
}

__attribute__((visibility("default"))) int XOpen(const PendantWindow* window) {
    // A running reader is ended first on every opening that finds the pendant closed.
    const int result = Link().Open(window);
    if (result != kResultNothing) g_OrderFlag = false;
    return result;
}

__attribute__((visibility("default"))) int XClose() {
    g_OrderFlag = false;
    Link().Close();
    return 0;
}

__attribute__((visibility("default"))) int XGetInput(int* values, std::uint8_t* count) {
    if (!Link().InputOpen() || Link().Stopping()) return kResultInputClosed;
    // The wheel byte is cleared so that a delta is reported once.
    const std::uint32_t word = g_KeyWord.fetch_and(0x00FFFFFFu);
    if (values != nullptr) values[0] = static_cast<int>(word);
    if (count != nullptr) *count = 4;
    return kResultOk;
}

__attribute__((visibility("default"))) int XSendOutput(const void* data, std::uint8_t* length) {
    const char* text = static_cast<const char*>(data);
    if (text == nullptr || text[0] == '\0') return kResultNothing;
    if (!Link().EnsureOpen()) return kResultNotOpen;
    const DisplayBuffer buffer = BuildJogboxDisplay(text, g_OrderFlag, Link().DayOfMonth());
    if (length != nullptr) *length = static_cast<std::uint8_t>(buffer.length);
    return Link().SendReports(buffer.bytes, buffer.length);
}

#ifdef PENDANT_TEST_HOOKS
__attribute__((visibility("default"))) void PendantTestScript(const PendantTestHooks* hooks) {
    Link().UseTestHooks(hooks != nullptr ? *hooks : PendantTestHooks{nullptr, nullptr});
}
#endif
}
