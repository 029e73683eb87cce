// The input and output monitors without the toolkit: which ports show, where each lamp
// sits, the column headers, the window's width, the reserved lamps and an output lamp's
// switch.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AppDriverSharedMemory;

namespace uicore {

enum class MonitorKind { kInputs, kOutputs };

struct MonitorLamp {
    int port = 0;
    int bit = 0;
    int x = 0;
    int y = 0;
};

struct MonitorLayout {
    bool shown[16] = {};
    std::vector<MonitorLamp> lamps;
    std::vector<std::string> headers;  // one per column
    int width = 0;
};

constexpr int kMonitorHeight = 445;
constexpr int kMonitorColumnPitch = 94;
constexpr int kLampWidth = 76;
constexpr int kLampHeight = 20;

// The ports and lamps of a monitor from the block's valid-port flags, fixed while the
// window is open. Inputs: ports 0-3 and every valid further port; outputs: ports 4-7 and
// every valid port from 8.
MonitorLayout BuildMonitorLayout(MonitorKind kind, const AppDriverSharedMemory* block);

// The value a lamp's port shows: the raw input byte, or the value written to the output.
std::uint32_t MonitorPortValue(MonitorKind kind, const AppDriverSharedMemory* block, int port);

// A lamp the card's analog input ("THCDIV=") takes: always red, never switched.
bool LampReserved(MonitorKind kind, const AppDriverSharedMemory* block, int port, int bit);

// An output lamp's click: the output's logical state flips, the port image follows and
// the port is written at once. Nothing while the machine is busy or for a reserved lamp;
// true when the port was written.
bool ToggleOutputLamp(AppDriverSharedMemory* block, int port, int bit, bool busy);

}  // namespace uicore
