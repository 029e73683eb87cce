// What the controller and the two pendant libraries share: the exported functions' types,
// the messages a library posts and the window it posts them through. Plain C layout, so a
// library built apart from the controller agrees with it.
#pragma once

#include <cstdint>

namespace pendant {

// Posted by the library's reader thread, one per input report.
constexpr int kMessageInput = 1201;
// Posted by the second library while its pendant is missing.
constexpr int kMessageIdle = 1202;

// Results of the exported functions.
constexpr int kResultOk = 0;
constexpr int kResultNotOpen = 100;
constexpr int kResultReportFailed = 101;
constexpr int kResultInputClosed = 102;
constexpr int kResultNothing = 103;

// The window given to XOpen. `post` must only queue the message: the library's reader
// thread calls it and must never wait for the controller.
struct PendantWindow {
    void (*post)(void* context, int message, std::uintptr_t wParam, std::intptr_t lParam);
    void* context;
};

}  // namespace pendant

extern "C" {
using XSendOutputFn = int (*)(const void* data, std::uint8_t* length);
using XCloseFn = int (*)();
using XinitFn = int (*)();
using XGetInputFn = int (*)(int* values, std::uint8_t* count);
using XOpenFn = int (*)(const pendant::PendantWindow* window);
}
