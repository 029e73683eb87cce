// The monitors' lamps, headers and output switch.
#include "ui/core/panels/io_monitor_layout.h"

#include <algorithm>

#include "data/texts/texts.h"
#include "machine/job_end_outputs.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/interrupt_lock.h"

namespace uicore {
namespace {

// Lays out the input and output monitors from the shared block's valid-port flags and switches
// single output bits. The layout is built in stages: shown ports, then lamps with headers, then
// positions given in lamp order, then the width. The order in which lamps are added therefore
// decides where each one sits. Reading a port and switching a lamp work on the shared block
// directly and do not use the layout.
constexpr int kPorts = 16;
constexpr int kFirstLampX = 12;
constexpr int kFurtherColumnsX = 201;
constexpr int kLampPitch = 24;
// At a pitch of 24 a column holds 16 lamps: the sixteenth sits at 384, and a seventeenth would be
// at 408.
constexpr int kColumnBottom = 394;
// The lamps of the first two columns: inputs 0-3 less port 2's bits 0 and 1; outputs 4, 5
// and port 7's bits 4 to 7.
constexpr int kFirstColumnsLamps[2] = {30, 20};

void AddPort(std::vector<MonitorLamp>& lamps, int port, int firstBit) {
    for (int bit = firstBit; bit < 8; ++bit) lamps.push_back({port, bit, 0, 0});
}

std::string FurtherHeader(const std::vector<int>& ports) {
    std::string text = std::string(TranslateText("Port")) + " " + std::to_string(ports[0]);
    if (ports.size() > 1) text += " + " + std::to_string(ports[1]);
    return text;
}

}  // namespace

MonitorLayout BuildMonitorLayout(MonitorKind kind, const AppDriverSharedMemory* block) {
    MonitorLayout layout;
    const bool inputs = kind == MonitorKind::kInputs;
    for (int port = 0; port < kPorts; ++port) {
        bool shown = false;
        if (inputs) {
            // Without a block only the fixed ports show.
            shown = port < 4 || (block != nullptr && Load(block, shm::InputPortValid, port) != 0);
        } else {
            shown = (port >= 4 && port < 8) || (port >= 8 && block != nullptr && Load(block, shm::OutputPortValid, port) != 0);
        }
        layout.shown[port] = shown;
    }
    if (inputs) {
        AddPort(layout.lamps, 0, 0);
        AddPort(layout.lamps, 1, 0);
        AddPort(layout.lamps, 2, 2);
        AddPort(layout.lamps, 3, 0);
        layout.headers = {std::string(TranslateText("PCI Port")) + " 0 + 1", std::string(TranslateText("DB Port")) + " 2 + 3"};
    } else {
        AddPort(layout.lamps, 4, 0);
        AddPort(layout.lamps, 5, 0);
        AddPort(layout.lamps, 7, 4);
        layout.headers = {std::string(TranslateText("PCI Port")) + " 4 + 5", std::string(TranslateText("DB Port")) + " 7"};
    }
    std::vector<int> further;
    for (int port = inputs ? 4 : 8; port < kPorts; ++port) {
        if (!layout.shown[port]) continue;
        AddPort(layout.lamps, port, 0);
        further.push_back(port);
    }
    // Two full ports make 16 lamps, exactly one column, so pairing the ports keeps headers and
    // columns in step. Further ports 5, 7 and 9 give "5 + 7" and "9"; the min keeps the last, odd
    // range inside the list.
    for (std::size_t i = 0; i < further.size(); i += 2) {
        layout.headers.push_back(FurtherHeader({further.begin() + static_cast<long>(i),
                                                further.begin() + static_cast<long>(std::min(i + 2, further.size()))}));
    }
    int x = kFirstLampX;
    int y = 0;
    const int firstColumns = kFirstColumnsLamps[inputs ? 0 : 1];
    for (std::size_t i = 0; i < layout.lamps.size(); ++i) {
        y += kLampPitch;
        if (y > kColumnBottom) {
            y = kLampPitch;
            x += kMonitorColumnPitch;
        }
        layout.lamps[i].x = x;
        layout.lamps[i].y = y;
        // After the last fixed lamp the position jumps to the further columns, even if the current
        // column is not full. Setting y to 0 puts the next lamp at 24.
        if (static_cast<int>(i) + 1 == firstColumns) {
            x = kFurtherColumnsX;
            y = 0;
        }
    }
    int shownPorts = 0;
    for (bool shown : layout.shown) shownPorts += shown ? 1 : 0;
    // Two ports share a column, rounded up. Outputs 4 to 7 plus port 8 are five shown ports, so
    // three columns and a width of 297; port 6 counts here although it has no lamps.
    layout.width = (shownPorts + 1) / 2 * kMonitorColumnPitch + 15;
    return layout;
}

std::uint32_t MonitorPortValue(MonitorKind kind, const AppDriverSharedMemory* block, int port) {
    if (block == nullptr || port < 0 || port >= kPorts) return 0;
    if (kind == MonitorKind::kInputs) return static_cast<std::uint32_t>(LockedLoad(block, shm::RawInputPort, port));
    return LockedLoad(block, shm::PortWritten, port);
}

bool LampReserved(MonitorKind kind, const AppDriverSharedMemory* block, int port, int bit) {
    if (block == nullptr || Load(block, shm::AdInputEnabled) == 0) return false;
    if (kind == MonitorKind::kInputs) return port == 0 || (port == 1 && bit < 4);
    return port == 4 && bit == 0;
}

bool ToggleOutputLamp(AppDriverSharedMemory* block, int port, int bit, bool busy) {
    if (block == nullptr || busy || port < 0 || port >= kPorts || bit < 0 || bit > 7) return false;
    if (LampReserved(MonitorKind::kOutputs, block, port, bit)) return false;
    AppDriverSharedMemory* image = block;
    const std::uint32_t m = 1u << bit;
    // The three images of the port are read, changed and stored under one lock, so that they stay
    // consistent with each other and with the other bits of the port.
    const std::uint32_t written = RunUnderInterruptLock([&] {
        const std::uint32_t invert = Load(image, shm::PortInvertMask, port);
        // Whether the output is on comes from the written value and the invert mask, not from the
        // logical image. With the invert bit set and the written bit 0 the output is on, so the
        // logical bit is cleared and the written bit becomes 1.
        const bool on = ((Load(image, shm::PortWritten, port) & m) != 0) != ((invert & m) != 0);
        std::uint32_t logical = Load(image, shm::PortLogical, port);
        logical = on ? logical & ~m : logical | m;
        Store(image, shm::PortLogical, port, logical);
        Store(image, shm::PortPending, port, logical ^ invert);
        Store(image, shm::PortWritten, port, logical ^ invert);
        return logical ^ invert;
    });
    WritePort(port, written);
    return true;
}

}  // namespace uicore
