// The monitors' ports, lamp places, headers and widths, the lamps the card's analog input
// reserves, and an output lamp's switch of the I/O image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "tests/data/shared/block_buffer.h"
#include "ui/core/panels/io_monitor_layout.h"

namespace uicore {
namespace {

using Headers = std::vector<std::string>;

// Checks how the monitors are laid out from the port flags in shared memory, and what a click on
// an output lamp does to the port words. Each test stores flags or port words in a block of its
// own, calls the layout or switch function with that block, and compares the returned layout or
// the words read back with Load. The fixture also publishes the block through g_SharedMemory for
// the length of a test.
class IoMonitorLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { g_SharedMemory = block_; }
    void TearDown() override { g_SharedMemory = nullptr; }
    // Members are initialised in the order they are declared, so the owning buffer has to stand
    // before the pointer taken from it.
    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
    AppDriverSharedMemory* block_ = buffer_->Block();
};

TEST_F(IoMonitorLayoutTest, PortsColumnsHeadersAndWidths) {
    struct Case {
        MonitorKind kind;
        std::vector<int> validPorts;
        std::size_t lamps;
        Headers headers;
        int width;
    };
    // The width is 15 plus 94 for each column, so the fixed 203 is 15 + 2 * 94. Outputs start with
    // 16 lamps of ports 4 and 5 and four of port 7, which makes 20; inputs have 16 and then 14.
    // Each flagged extra port adds eight: 20 + 3 * 8 = 44. Two neighbouring ports share a column
    // and header, while a lone port such as 11 gets its own.
    const Case cases[] = {
        {MonitorKind::kOutputs, {}, 20, {"PCI Port 4 + 5", "DB Port 7"}, 203},
        {MonitorKind::kInputs, {}, 30, {"PCI Port 0 + 1", "DB Port 2 + 3"}, 203},
        {MonitorKind::kOutputs, {8, 9, 11}, 44, {"PCI Port 4 + 5", "DB Port 7", "Port 8 + 9", "Port 11"}, 15 + 4 * 94},
        {MonitorKind::kInputs, {5}, 38, {"PCI Port 0 + 1", "DB Port 2 + 3", "Port 5"}, 15 + 3 * 94},
        // An output port below 8 and an input port below 4 are fixed, whatever the flags say.
        {MonitorKind::kOutputs, {2, 6}, 20, {"PCI Port 4 + 5", "DB Port 7"}, 203},
    };
    for (const Case& c : cases) {
        // The cases share one block, so the flags of the case before must go first; otherwise
        // ports 8, 9 and 11 would show up in later output layouts.
        for (int port = 0; port < 16; ++port) {
            Store(block_, shm::InputPortValid, port, 0);
            Store(block_, shm::OutputPortValid, port, 0);
        }
        for (int port : c.validPorts) {
            if (c.kind == MonitorKind::kInputs) {
                Store(block_, shm::InputPortValid, port, 1);
            } else {
                Store(block_, shm::OutputPortValid, port, 1);
            }
        }
        const MonitorLayout layout = BuildMonitorLayout(c.kind, block_);
        EXPECT_EQ(layout.lamps.size(), c.lamps);
        EXPECT_EQ(layout.headers, c.headers);
        EXPECT_EQ(layout.width, c.width);
    }
}

TEST_F(IoMonitorLayoutTest, LampsFillColumnsOfTwoPorts) {
    Store(block_, shm::OutputPortValid, 8, 1);
    Store(block_, shm::OutputPortValid, 9, 1);
    Store(block_, shm::OutputPortValid, 11, 1);
    const MonitorLayout outputs = BuildMonitorLayout(MonitorKind::kOutputs, block_);
    struct Case {
        std::size_t lamp;
        int port, bit, x, y;
    };
    // A column runs down in steps of 24 from y 24, so the sixteenth lamp, bit 7 of the second
    // port, sits at 16 * 24 = 384. Port 7 starts at bit 4, yet its first lamp is at the top of its
    // column. Column starts are 94 or 95 apart.
    const Case cases[] = {
        {0, 4, 0, 12, 24},     {15, 5, 7, 12, 384},   {16, 7, 4, 106, 24},  {19, 7, 7, 106, 96},
        {20, 8, 0, 201, 24},   {35, 9, 7, 201, 384},  {36, 11, 0, 295, 24}, {43, 11, 7, 295, 192},
    };
    for (const Case& c : cases) {
        const MonitorLamp& lamp = outputs.lamps[c.lamp];
        EXPECT_EQ(lamp.port, c.port) << c.lamp;
        EXPECT_EQ(lamp.bit, c.bit) << c.lamp;
        EXPECT_EQ(lamp.x, c.x) << c.lamp;
        EXPECT_EQ(lamp.y, c.y) << c.lamp;
    }
    const MonitorLayout inputs = BuildMonitorLayout(MonitorKind::kInputs, block_);
    // Lamps 0 to 15 belong to ports 0 and 1, so index 16 is the first lamp of the second column.
    EXPECT_EQ(inputs.lamps[16].port, 2);
    EXPECT_EQ(inputs.lamps[16].bit, 2) << "port 2's bits 0 and 1 have no lamp";
    EXPECT_EQ(inputs.lamps[16].x, 106);
    // The last input lamp is the fourteenth of its column: six of port 2 and eight of port 3.
    EXPECT_EQ(inputs.lamps[29].y, 14 * 24);
}

TEST_F(IoMonitorLayoutTest, TheAnalogInputReservesItsLamps) {
    struct Case {
        MonitorKind kind;
        int port, bit;
        bool reserved;
    };
    // The rows sit on the edges of the reserved bits: input port 1 bit 3 is taken and bit 4 is
    // free, output port 4 bit 0 is taken and bit 1 is free.
    const Case cases[] = {{MonitorKind::kInputs, 0, 7, true},   {MonitorKind::kInputs, 1, 3, true},
                          {MonitorKind::kInputs, 1, 4, false},  {MonitorKind::kInputs, 2, 0, false},
                          {MonitorKind::kOutputs, 4, 0, true},  {MonitorKind::kOutputs, 4, 1, false},
                          {MonitorKind::kOutputs, 0, 0, false}};
    // This pass has to run before the flag is stored: with the analog input off, even the reserved
    // rows must come out free.
    for (const Case& c : cases) EXPECT_FALSE(LampReserved(c.kind, block_, c.port, c.bit)) << "without THCDIV=";
    Store(block_, shm::AdInputEnabled, 1);
    for (const Case& c : cases) EXPECT_EQ(LampReserved(c.kind, block_, c.port, c.bit), c.reserved) << c.port << c.bit;
}

TEST_F(IoMonitorLayoutTest, AnOutputLampSwitchesItsBitWhileIdle) {
    // Port 5: bit 0 active high, bit 1 active low; bit 2 was switched by the engine (the
    // port shows it), which the switch keeps.
    Store(block_, shm::PortInvertMask, 5, 0x02u);
    // The written word is the logical word with the inverted bits flipped: 0x04 ^ 0x02 = 0x06. The
    // three words start out consistent, and the checks below follow the same rule.
    Store(block_, shm::PortWritten, 5, 0x02u | 0x04u);
    Store(block_, shm::PortLogical, 5, 0x04u);
    EXPECT_TRUE(ToggleOutputLamp(block_, 5, 0, false));
    EXPECT_EQ(Load(block_, shm::PortLogical, 5), 0x05u);
    // Logical 0x05 ^ 0x02 = 0x07. The pending word has to match the written one after a switch.
    EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x07u);
    EXPECT_EQ(Load(block_, shm::PortPending, 5), 0x07u);
    // The monitor shows line levels, so it gives the written 0x07 and not the logical 0x05.
    EXPECT_EQ(MonitorPortValue(MonitorKind::kOutputs, block_, 5), 0x07u);
    // The active-low output is off (its line high): the click turns it on, the line low.
    EXPECT_TRUE(ToggleOutputLamp(block_, 5, 1, false));
    EXPECT_EQ(Load(block_, shm::PortLogical, 5), 0x07u);
    // Turning on the active-low bit 1 makes the logical word 0x07 and clears the line: 0x07 ^ 0x02
    // = 0x05.
    EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x05u);
    EXPECT_TRUE(ToggleOutputLamp(block_, 5, 0, false));
    EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x04u);

    // The last argument says that a job is running; the click is then refused and the port keeps
    // its 0x04.
    EXPECT_FALSE(ToggleOutputLamp(block_, 5, 2, true)) << "a job runs";
    EXPECT_EQ(Load(block_, shm::PortWritten, 5), 0x04u);
    Store(block_, shm::AdInputEnabled, 1);
    EXPECT_FALSE(ToggleOutputLamp(block_, 4, 0, false)) << "reserved";
    EXPECT_EQ(Load(block_, shm::PortWritten, 4), 0u);
    // The reservation covers single bits, so bit 1 of the same port still switches.
    EXPECT_TRUE(ToggleOutputLamp(block_, 4, 1, false));
    // Ports run from 0 to 15, so 16 is refused.
    EXPECT_FALSE(ToggleOutputLamp(block_, 16, 0, false));
}

}  // namespace
}  // namespace uicore
