// The raster power table's fill, and the power table and row buffers handed to the
// plug-in and taken back.
#include <cstring>
#include <vector>

#include "card_link_fixture.h"
#include "motion/raster_power_table.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {
namespace {

// Tables are decoded into vectors of Entry and compared with lists worked out by hand, so a failed
// check prints readable pairs. FillPowerTable is first run on plain memory, without the card link.
// RasterBuffersTest then goes through g_DriverLink: it stores a table description in
// g_SharedMemory, allocates or frees, and compares the message numbers sent. TakeMessages also
// empties the list, so each check sees only what was sent since the previous take.
struct Entry {
    int32_t position;
    int mask;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "(" << e.position << ", 0x" << std::hex << e.mask << std::dec << ")";
}

// `last` is an index, not a count: 3 reads four entries and -1 gives an empty vector. memcpy is
// used because a byte pointer promises no alignment for PowerTableEntry.
std::vector<Entry> ReadTable(const uint8_t* table, int32_t last) {
    std::vector<Entry> entries;
    for (int32_t i = 0; i <= last; ++i) {
        PowerTableEntry entry;
        std::memcpy(&entry, table + i * sizeof entry, sizeof entry);
        entries.push_back({entry.position, entry.mask});
    }
    return entries;
}

TEST(PowerTableFill, BitsOfBytesForKindOneWholePixelsOtherwiseInEitherOrder) {
    struct Case {
        const char* name;
        int32_t kind;
        int32_t order;
        uint32_t pixelsPerStep;
        std::vector<Entry> entries;
    };
    // The step is 16.16 fixed point and entry i lies at pixel (i * pixelsPerStep) >> 16: at
    // 0x18000, entry 3 is 4.5, cut to 4. Kind 1 splits the pixel into byte and bit, highest bit
    // first, so pixel 9 is byte 1, mask 0x40. With 0xFFFF0000, entry 1 is pixel 0xFFFF and is
    // expected as -1; entry 2 wraps to 0xFFFE0000, pixel 0xFFFE, which for kind 1 is byte 0x1FFF,
    // mask 0x02.
    const Case cases[] = {
        {"kind 1, 1.5 pixels a step", 1, 0, 0x18000,
         {{0, 0x80}, {0, 0x40}, {0, 0x10}, {0, 0x08}, {0, 0x02}, {0, 0x01}, {1, 0x40}}},
        {"kind 2, 1.5 pixels a step", 2, 1, 0x18000,
         {{0, 0}, {1, 0}, {3, 0}, {4, 0}, {6, 0}, {7, 0}, {9, 0}}},
        {"kind 1 from the last entry", 1, 2, 0x10000, {{0, 0x10}, {0, 0x20}, {0, 0x40}, {0, 0x80}}},
        {"kind 0, order -1: from the last entry", 0, -1, 0x30000, {{9, 0}, {6, 0}, {3, 0}, {0, 0}}},
        {"pixel 0xFFFF and the 32-bit wrap", 2, 0, 0xFFFF0000u, {{0, 0}, {-1, 0}, {0xFFFE, 0}}},
        {"kind 1 past the row", 1, 0, 0xFFFF0000u, {{0, 0x80}, {-1, 0}, {0x1FFF, 0x02}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto last = static_cast<int32_t>(c.entries.size()) - 1;
        // Room for one entry more than the fill may write; the 0xEE filler shows a write that runs
        // on past `last`.
        std::vector<uint8_t> table((last + 2) * sizeof(PowerTableEntry), 0xEE);
        FillPowerTable(table.data(), last, static_cast<int32_t>(c.pixelsPerStep), c.kind, c.order);
        EXPECT_EQ(ReadTable(table.data(), last), c.entries);
        EXPECT_EQ(table[(last + 1) * sizeof(PowerTableEntry)], 0xEE) << "nothing past the last";
    }
}

class RasterBuffersTest : public CardLinkTest {
protected:
    void SetUp() override {
        CardLinkTest::SetUp();
        BringUpToBuffers(true);
        // Drops the messages of the bring-up, so the exact lists in the tests hold only their own.
        TakeMessages();
    }
    // AllocPowerTable takes no arguments and works from these fields, so they must be stored
    // before it is called. 0x10000 is one pixel a step, and order 0 puts pixel 0 in the first
    // entry.
    static void DescribeTable(int32_t last, int32_t kind) {
        Store(g_SharedMemory, shm::PowerTableLast, last);
        Store(g_SharedMemory, shm::RasterKind, kind);
        Store(g_SharedMemory, shm::RasterPixelsPerStep, 0x10000);
        Store(g_SharedMemory, shm::PowerTableOrder, 0);
    }
};

TEST_F(RasterBuffersTest, ThePowerTableIsFilledHandedOverAndReplaced) {
    DescribeTable(3, 1);
    ASSERT_EQ(g_DriverLink.AllocPowerTable(), 1);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpPowerTable});
    ASSERT_NE(g_PowerTable, nullptr);
    const std::vector<Entry> bits = {{0, 0x80}, {0, 0x40}, {0, 0x20}, {0, 0x10}};
    EXPECT_EQ(ReadTable(g_PowerTable, 3), bits);

    // Allocating while a table exists replaces it: the plug-in is told to drop the old one before
    // it gets the new one.
    DescribeTable(2, 2);
    ASSERT_EQ(g_DriverLink.AllocPowerTable(), 1);
    const std::vector<uint32_t> replaced = {kKpFreePowerTable, kKpPowerTable};
    EXPECT_EQ(TakeMessages(), replaced);
    const std::vector<Entry> whole = {{0, 0}, {1, 0}, {2, 0}};
    EXPECT_EQ(ReadTable(g_PowerTable, 2), whole);

    EXPECT_EQ(g_DriverLink.FreePowerTable(), 1);
    EXPECT_EQ(g_PowerTable, nullptr);
    EXPECT_EQ(g_DriverLink.FreePowerTable(), 0) << "no table to free";
    // A last index of -1 describes no entries and is refused. The single free message below
    // belongs to the first FreePowerTable; neither the second free nor this refused allocation
    // sends one.
    DescribeTable(-1, 1);
    EXPECT_EQ(g_DriverLink.AllocPowerTable(), 0);
    EXPECT_EQ(TakeMessages(), std::vector<uint32_t>{kKpFreePowerTable});
}

TEST_F(RasterBuffersTest, RowBuffersAreHandedOverInPairsAndFreedAtShutDown) {
    // Both buffers are marked full beforehand, so the zeros read after the allocation prove that
    // it cleared the marks.
    RunUnderInterruptLock([] {
        Store(g_SharedMemory, shm::RasterBufferFull, 0, 1);
        Store(g_SharedMemory, shm::RasterBufferFull, 1, 1);
    });
    ASSERT_EQ(g_DriverLink.AllocRasterBuffers(128), 1);
    const std::vector<uint32_t> pair = {kKpRasterBuffer0, kKpRasterBuffer1};
    EXPECT_EQ(TakeMessages(), pair);
    ASSERT_NE(g_RasterBuffers[0], nullptr);
    ASSERT_NE(g_RasterBuffers[1], nullptr);
    EXPECT_NE(g_RasterBuffers[0], g_RasterBuffers[1]);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::RasterBufferFull, 0), 0);
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::RasterBufferFull, 1), 0);
    // Dirties the buffer so that old contents carried into the next allocation would show up in
    // its last byte, index 127 of 128.
    std::memset(g_RasterBuffers[1], 0xFF, 128);

    ASSERT_EQ(g_DriverLink.AllocRasterBuffers(128), 1);
    const std::vector<uint32_t> again = {kKpFreeRasterBuffers, kKpRasterBuffer0, kKpRasterBuffer1};
    EXPECT_EQ(TakeMessages(), again);
    EXPECT_EQ(g_RasterBuffers[1][127], 0) << "new buffers start zeroed";

    DescribeTable(1, 1);
    ASSERT_EQ(g_DriverLink.AllocPowerTable(), 1);
    TakeMessages();
    // The buffers and the table are withdrawn from the plug-in before the shutdown message goes
    // out, with one free message covering both row buffers.
    EXPECT_EQ(g_DriverLink.ShutdownCard(), 1);
    const std::vector<uint32_t> shutDown = {kKpFreeRasterBuffers, kKpFreePowerTable,
                                            kKpShutdownCard};
    EXPECT_EQ(TakeMessages(), shutDown);
    EXPECT_EQ(g_RasterBuffers[0], nullptr);
    EXPECT_EQ(g_RasterBuffers[1], nullptr);
    EXPECT_EQ(g_PowerTable, nullptr);

    // Size 0 is refused, and freeing without buffers returns 0; neither sends a message.
    EXPECT_EQ(g_DriverLink.AllocRasterBuffers(0), 0);
    EXPECT_EQ(g_DriverLink.FreeRasterBuffers(), 0);
    EXPECT_TRUE(TakeMessages().empty());
}

}  // namespace
}  // namespace cardlinktest
