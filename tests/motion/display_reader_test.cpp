// The reading side: records come back decoded as the screen's replay reads them, only up
// to the published position, across the zero-filled tail at the end of the ring.
#include "data/settings/settings_workmodes.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"

namespace {

std::vector<DecodedDisplayRecord> ReadAll() {
    std::vector<DecodedDisplayRecord> records;
    DecodedDisplayRecord record;
    while (ReadDisplayRecord(record)) records.push_back(record);
    return records;
}

TEST_F(DisplayTest, RecordsDecodeAsTheReplayReadsThem) {
    g_ToolChanger1Present = 1;
    g_WorkOffset[0] = 2.5f;
    g_WorkOffset[1] = -1.0f;
    WriteDisplayAxisSpeed(3, 1, 12.5f, false);
    WriteDisplayTools(4, 0);
    WriteDisplayViewFinish(4, 1);
    WriteDisplayLine("G2 X1", 2, false, 77);
    WriteDisplayInverseTime(1);
    WriteDisplayWorkMode(6);
    WriteDisplayScaleFlags();
    PublishDisplayPosition();

    const std::vector<DecodedDisplayRecord> records = ReadAll();
    ASSERT_GE(records.size(), 7u);
    EXPECT_EQ(records[0].opcode, 5);
    EXPECT_EQ(records[0].axis, 3);
    EXPECT_EQ(records[0].floats[0], 12.5f);
    EXPECT_EQ(records[1].opcode, 30);
    EXPECT_EQ(records[1].ints[0], 4);
    EXPECT_EQ(records[2].intCount, 2);
    EXPECT_EQ(records[2].ints[1], 1);
    EXPECT_EQ(records[3].opcode, 253);
    EXPECT_EQ(records[3].ints[0], 77);
    EXPECT_EQ(records[3].text, "G2 X1");
    EXPECT_EQ(records[4].code, ']');
    EXPECT_EQ(records[4].flag, 1);
    EXPECT_EQ(records[5].code, '<');
    EXPECT_EQ(records[5].floats[0], 2.5f);
    EXPECT_EQ(records[5].floats[1], -1.0f);
    EXPECT_EQ(records[5].ints[0], 6);
    EXPECT_EQ(records.back().opcode, 70);
    EXPECT_EQ(records.back().intCount, 4);
    for (const DecodedDisplayRecord& record : records) EXPECT_TRUE(record.known);
    EXPECT_EQ(g_DisplayReadPos.load(), DisplayWritePosition());
}

TEST_F(DisplayTest, UnknownOpcodeConsumesOnlyItsByte) {
    for (int opcode : {0, 1, 3, 99, 200, 255}) {
        SCOPED_TRACE(opcode);
        g_DisplayBuffer[10] = static_cast<std::uint8_t>(opcode);
        DecodedDisplayRecord record;
        EXPECT_EQ(DecodeDisplayRecord(10, 4, record), 11);
        EXPECT_FALSE(record.known);
        EXPECT_EQ(record.opcode, opcode);
    }
}

TEST_F(DisplayTest, ReaderStopsAtThePublishedPositionAndAtMinusOne) {
    WriteDisplaySkipped(1);
    PublishDisplayPosition();
    WriteDisplaySkipped(2);
    EXPECT_EQ(ReadAll().size(), 1u);

    PublishDisplayPosition();
    Store(g_SharedMemory, shm::DisplayPosition, -1);
    EXPECT_TRUE(ReadAll().empty());
    PublishDisplayPosition();
    const std::vector<DecodedDisplayRecord> rest = ReadAll();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].ints[0], 2);
}

TEST_F(DisplayTest, ReaderWalksTheZeroTailAndContinuesFromTheStart) {
    const int nearEnd = kDisplayQueueSize - 6;
    g_DisplayWritePos = nearEnd;
    g_DisplayReadPos = nearEnd;
    Store(g_SharedMemory, shm::DisplayPosition, nearEnd);
    WriteDisplaySkipped(5);
    WriteDisplaySkipped(6);
    PublishDisplayPosition();
    EXPECT_EQ(DisplayWritePosition(), 5);

    std::vector<int> skipped;
    int zeros = 0;
    for (const DecodedDisplayRecord& record : ReadAll()) {
        if (record.opcode == 0) ++zeros;
        if (record.opcode == 88) skipped.push_back(record.ints[0]);
    }
    EXPECT_EQ(skipped, (std::vector<int>{5, 6}));
    EXPECT_EQ(zeros, 1);
}

// A stopped job's records stay in the motion ring while the job's end empties the
// display queue and writes the full display again; a record the engine starts then
// publishes a position from before the reset. The replay must count itself caught up
// instead of reading on through bytes nobody wrote (the job's end waits for it).
TEST_F(DisplayTest, AStalePositionAfterAResetLeavesTheReaderCaughtUp) {
    struct Case {
        const char* what;
        int recordsAfterReset;  // records written and read after the reset
        int stale;              // the old record's display position, published last
    };
    const Case cases[] = {
        {"behind the read position, inside a record", 12, 63},
        {"behind the read position, at its start", 12, 0},
        {"beyond everything written", 3, 63},
        {"beyond an empty queue", 0, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 40; ++i) WriteDisplaySkipped(i);
        PublishDisplayPosition();
        ReadAll();
        ResetDisplayQueue();
        for (int i = 0; i < c.recordsAfterReset; ++i) WriteDisplaySkipped(100 + i);
        PublishDisplayPosition();
        EXPECT_EQ(static_cast<int>(ReadAll().size()), c.recordsAfterReset);
        const int written = DisplayWritePosition();
        ASSERT_EQ(g_DisplayReadPos.load(), written);

        Store(g_SharedMemory, shm::DisplayPosition, c.stale);
        EXPECT_FALSE(DisplayRecordPending());
        EXPECT_TRUE(DisplayReplayCaughtUp()) << "the job's end would wait for it forever";
        DecodedDisplayRecord record;
        int read = 0;
        while (read < 1000 && ReadDisplayRecord(record)) ++read;
        EXPECT_EQ(read, 0) << "the reader ran on to " << g_DisplayReadPos.load();
        EXPECT_EQ(g_DisplayReadPos.load(), written);

        // The writer's next publish is read as ever.
        WriteDisplaySkipped(7);
        PublishDisplayPosition();
        const std::vector<DecodedDisplayRecord> next = ReadAll();
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].ints[0], 7);
        ResetDisplayQueue();
    }
}

// A position the writer has reached is read up to, across the end of the ring too.
TEST_F(DisplayTest, APositionWithinTheWrittenRecordsIsPending) {
    WriteDisplaySkipped(1);
    const int first = DisplayWritePosition();
    WriteDisplaySkipped(2);
    Store(g_SharedMemory, shm::DisplayPosition, first);
    EXPECT_TRUE(DisplayRecordPending());
    EXPECT_EQ(ReadAll().size(), 1u);
    PublishDisplayPosition();
    EXPECT_EQ(ReadAll().size(), 1u);
    EXPECT_FALSE(DisplayRecordPending());
}

}  // namespace
