// The ring itself: allocation and reset, the space check at the end of the buffer and
// behind the reader, the full-ring policy of normal runs and preview passes, the field
// reads and the waits of the synchronous records, on a virtual clock.
#include <algorithm>
#include <cstring>

#include "data/settings/settings_limits.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"

namespace {

// A record that would end exactly on this index counts as passing the end: from kLast - 9 a
// 10-byte record wraps, from kLast - 10 it fits.
constexpr int kLast = kDisplayQueueSize - 1;

// The virtual clock: each pause of a waiting writer is one tick, and may act as the
// screen or the operator would at that tick.
int g_Ticks = 0;
// Ticks count from 1, so -1 matches no tick and switches the event off.
int g_FreeAtTick = -1;   // the reader catches up at this tick
int g_CloseAtTick = -1;  // the program closes at this tick

// Catching up means the read position equals the write position, which the ring takes as empty, so
// the waiting writer finds room at its next check.
void Tick() {
    ++g_Ticks;
    if (g_Ticks == g_FreeAtTick) g_DisplayReadPos = DisplayWritePosition();
    if (g_Ticks == g_CloseAtTick) g_AppRunning = 0;
}

class DisplayQueueTest : public DisplayTest {
protected:
    // The tick variables are file-wide and outlive a test, so they start afresh here. Tick goes in
    // after the base SetUp, which resets the motion state.
    void SetUp() override {
        DisplayTest::SetUp();
        g_Ticks = 0;
        g_FreeAtTick = -1;
        g_CloseAtTick = -1;
        g_DisplayPause = Tick;
    }
};

// SetUp has already allocated a ring. The stale positions and speed planted first show that a
// second allocation clears them too, the speed to -1 and not to 0.
TEST_F(DisplayQueueTest, AllocationGivesAZeroedRingAndResetsPositionsAndSpeeds) {
    g_DisplaySpeed[3][1] = 7.0f;
    g_DisplayWritePos = 500;
    g_DisplayReadPos = 20;
    Store(g_SharedMemory, shm::DisplayPosition, 300);
    AllocDisplayQueue();
    EXPECT_TRUE(std::all_of(g_DisplayBuffer, g_DisplayBuffer + kDisplayQueueSize,
                            [](unsigned char b) { return b == 0; }));
    EXPECT_EQ(DisplayWritePosition(), 0);
    EXPECT_EQ(g_DisplayReadPos.load(), 0);
    EXPECT_EQ(Published(), 0);
    EXPECT_EQ(g_DisplaySpeed[3][1], -1.0f);
}

// The two records take 1 and 5 bytes (an opcode, then an opcode and an int), hence 6. Until the
// publish, a reader would still see 0.
TEST_F(DisplayQueueTest, PublishMakesTheWritePositionVisibleAndResetEmptiesTheQueue) {
    WriteDisplayWaitEnter();
    WriteDisplaySkipped(1);
    EXPECT_EQ(Published(), 0);
    PublishDisplayPosition();
    EXPECT_EQ(Published(), 6);
    g_DisplayReadPos = 6;
    ResetDisplayQueue();
    EXPECT_EQ(DisplayWritePosition(), 0);
    EXPECT_EQ(g_DisplayReadPos.load(), 0);
    EXPECT_EQ(Published(), 0);
}

// A record of n bytes needs n < r - w when the reader is ahead, because a write position that
// lands on the reader would read as empty. Wrapping also needs the reader behind the writer and
// away from 0.
TEST_F(DisplayQueueTest, SpaceCheckAtTheEndAndBehindTheReader) {
    const struct {
        const char* name;
        int w, r, n;
        bool room;
        // The wrap happens before the check against the reader, so a refused record can still
        // leave the writer at 0, as in the case with the reader at 10.
        int wAfter;
        bool tailZeroed;
    } cases[] = {
        {"fits before the end", kLast - 10, 0, 10, true, kLast - 10, false},
        {"passes the end: wraps", kLast - 9, 100, 10, true, 0, true},
        {"passes the end, reader at 0", kLast - 9, 0, 10, false, kLast - 9, false},
        {"passes the end, reader ahead", kLast - 9, kLast - 5, 10, false, kLast - 9, false},
        {"wraps but the reader is too close to 0", kLast - 9, 10, 10, false, 0, true},
        {"exactly r - w behind the reader", 100, 110, 10, false, 100, false},
        {"one byte less", 100, 110, 9, true, 100, false},
        {"writer at the reader: empty", 5000, 5000, 200, true, 5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xAA fill makes a zeroed tail visible. Without it the bytes would be zero from the
        // allocation and prove nothing.
        std::memset(g_DisplayBuffer + kDisplayQueueSize - 64, 0xAA, 64);
        g_DisplayWritePos = c.w;
        g_DisplayReadPos = c.r;
        EXPECT_EQ(CheckDisplaySpace(c.n), c.room);
        EXPECT_EQ(DisplayWritePosition(), c.wAfter);
        EXPECT_EQ(g_DisplayBuffer[kLast] == 0, c.tailZeroed);
        // Start positions below the filled 64 bytes, such as 100 and 5000, hold zero from the
        // allocation whether or not the tail was cleared.
        EXPECT_EQ(g_DisplayBuffer[c.w] == 0, c.tailZeroed || c.w < kDisplayQueueSize - 64);
    }
}

// The skipped record needs 5 bytes and the gap is 105 - 100 = 5, one too few, so it is dropped
// whole without a pause. The one-byte record after it still fits.
TEST_F(DisplayQueueTest, FullRingDropsTheRecordInANormalRun) {
    g_DisplayWritePos = 100;
    g_DisplayReadPos = 105;
    WriteDisplaySkipped(7);
    EXPECT_EQ(DisplayWritePosition(), 100);
    EXPECT_EQ(g_Ticks, 0);
    WriteDisplayWaitEnter();
    EXPECT_EQ(DisplayWritePosition(), 101);
}

TEST_F(DisplayQueueTest, FullRingMakesAPreviewWriterWaitUntilTheReaderFreesSpace) {
    g_PreviewMode = 4;
    g_DisplayWritePos = 100;
    g_DisplayReadPos = 105;
    // At tick 3 the read position becomes 100, equal to the writer, so the ring is empty and the 5
    // bytes go to 100 to 104.
    g_FreeAtTick = 3;
    WriteDisplaySkipped(7);
    EXPECT_EQ(g_Ticks, 3);
    EXPECT_EQ(DisplayWritePosition(), 105);
    EXPECT_EQ(Bytes(g_DisplayBuffer + 100, g_DisplayBuffer + 105), Join({{88}, IntBytes(7)}));
}

// Both ways out drop the record: the position stays at 100, whether the limit runs out or the
// program closes at tick 5.
TEST_F(DisplayQueueTest, PreviewWaitIsBoundedAndEndsWhenTheProgramCloses) {
    const struct {
        const char* name;
        int closeAt;
        int ticks;
    } cases[] = {{"no reader", -1, kDisplayWaitLimit}, {"program closes", 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_PreviewMode = 4;
        // Tick clears this flag when the program closes, so each case sets it again.
        g_AppRunning = 1;
        g_Ticks = 0;
        g_CloseAtTick = c.closeAt;
        g_DisplayWritePos = 100;
        g_DisplayReadPos = 105;
        WriteDisplaySkipped(7);
        EXPECT_EQ(g_Ticks, c.ticks);
        EXPECT_EQ(DisplayWritePosition(), 100);
    }
}

TEST_F(DisplayQueueTest, SynchronousRecordWaitsForThePaintAndGivesUp) {
    const struct {
        const char* name;
        int graphics;
        int closeAt;
        int ticks;
        bool written;
    } cases[] = {
        {"path drawing off: nothing to wait for", 0, -1, 0, false},
        {"screen never paints", 1, -1, kDisplayWaitLimit, true},
        {"program closes", 1, 4, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ring for each case, since a record left by the one before would make the write
        // position nonzero even where nothing is written.
        TearDown();
        SetUp();
        g_GraphicsEnabled = c.graphics;
        g_CloseAtTick = c.closeAt;
        WriteDisplayViewStart(1, 1);
        EXPECT_EQ(g_Ticks, c.ticks);
        EXPECT_EQ(DisplayWritePosition() > 0, c.written);
        // Holds for the unwritten case as well, where both positions are 0.
        EXPECT_EQ(Published(), DisplayWritePosition());
    }
}

// The view start record is 9 bytes and the gap is 5. The handshake must stay 0 after a drop, since
// no paint would ever answer a record that is not in the ring.
TEST_F(DisplayQueueTest, DroppedSynchronousRecordDoesNotWait) {
    g_GraphicsEnabled = 1;
    g_DisplayWritePos = 100;
    g_DisplayReadPos = 105;
    WriteDisplayViewStart(0, 0);
    EXPECT_EQ(g_Ticks, 0);
    EXPECT_EQ(g_ViewHandshake.load(), 0);
    EXPECT_EQ(Published(), 0);
}

// The int starts on the last byte but one, so its bytes FF 00 11 22 come from kLast - 1, kLast, 0
// and 1. Little-endian, they make 0x221100FF, and the read position ends at 2.
TEST_F(DisplayQueueTest, FieldReadsWrapAfterTheLastByte) {
    g_DisplayBuffer[kLast] = 0x5A;
    g_DisplayBuffer[0] = 0x11;
    g_DisplayBuffer[1] = 0x22;
    g_DisplayBuffer[2] = 0x33;
    g_DisplayReadPos = kLast;
    EXPECT_EQ(GetDisplayByte(), 0x5A);
    EXPECT_EQ(g_DisplayReadPos.load(), 0);

    g_DisplayReadPos = kLast - 1;
    g_DisplayBuffer[kLast - 1] = 0xFF;
    g_DisplayBuffer[kLast] = 0x00;
    EXPECT_EQ(GetDisplayInt(), 0x2211'00FF);
    EXPECT_EQ(g_DisplayReadPos.load(), 2);
}

// Field reads follow the read position alone, so no publish is needed. 0xF0 would come back
// negative if the byte were taken as signed.
TEST_F(DisplayQueueTest, FieldsReadBackAsWritten) {
    PutDisplayByte(0xF0);
    PutDisplayInt(-123456);
    PutDisplayLong(2'000'000'000);
    PutDisplayFloat(-0.5f);
    PutDisplayString("OK");
    EXPECT_EQ(GetDisplayByte(), 0xF0);
    EXPECT_EQ(GetDisplayInt(), -123456);
    EXPECT_EQ(GetDisplayLong(), 2'000'000'000);
    EXPECT_EQ(GetDisplayFloat(), -0.5f);
    EXPECT_EQ(GetDisplayString(), "OK");
    EXPECT_EQ(g_DisplayReadPos.load(), DisplayWritePosition());
}

// A NUL is consumed but not returned, so 5 letters from 100 end at 106. A read stopped by the
// bound consumes no NUL and ends at 100 + bound.
TEST_F(DisplayQueueTest, StringReadsStopAtTheNulOrTheBoundAndWrapAfterTheLastByte) {
    struct Case {
        const char* name;
        int start;          // where the bytes are laid, and the read starts
        int length;         // text bytes laid before the NUL (-1: no NUL laid)
        int expectedLength;
        int expectedEnd;    // the read position afterwards
    };
    const int bound = kDisplayStringMax;
    const Case cases[] = {
        {"short, inside the ring", 100, 5, 5, 106},
        {"across the last byte", kLast - 2, 6, 6, 4},
        {"NUL on the last byte", kLast - 3, 3, 3, 0},
        {"empty on the last byte", kLast, 0, 0, 0},
        {"exactly the bound, then its NUL", 100, bound, bound, 100 + bound + 1},
        {"the bound across the last byte", kLast - 9, bound, bound, bound - 9},
        {"no NUL within the bound", 100, -1, bound, 100 + bound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No NUL is written by the loop below. The zeros cleared here, at both ends of the ring,
        // end each text.
        std::memset(g_DisplayBuffer, 0, 600);
        std::memset(g_DisplayBuffer + kDisplayQueueSize - 600, 0, 600);
        // Twenty letters beyond the bound, so that only the bound can stop the read.
        const int laid = c.length < 0 ? bound + 20 : c.length;
        for (int i = 0; i < laid; ++i) g_DisplayBuffer[(c.start + i) % kDisplayQueueSize] = static_cast<unsigned char>('a' + i % 26);
        int position = c.start;
        const std::string text = ReadDisplayStringAt(position);
        ASSERT_EQ(static_cast<int>(text.size()), c.expectedLength);
        for (int i = 0; i < c.expectedLength; ++i) ASSERT_EQ(text[i], 'a' + i % 26) << i;
        EXPECT_EQ(position, c.expectedEnd);
    }
    // A start outside the ring reads from 0, not from the remainder 7, where the cleared byte
    // would give an empty text.
    int outside = kDisplayQueueSize + 7;
    g_DisplayBuffer[0] = 'Q';
    g_DisplayBuffer[1] = 0;
    EXPECT_EQ(ReadDisplayStringAt(outside), "Q");
    EXPECT_EQ(outside, 2);
}

// The writers, the space check and the field reads must all cope with a freed ring: positions stay
// at 0 and reads give 0 or an empty text.
TEST_F(DisplayQueueTest, WithoutARingNothingIsWrittenOrRead) {
    FreeDisplayQueue();
    WriteDisplaySkipped(1);
    WriteDisplayViewStart(1, 1);
    EXPECT_EQ(DisplayWritePosition(), 0);
    EXPECT_FALSE(CheckDisplaySpace(1));
    EXPECT_EQ(GetDisplayInt(), 0);
    EXPECT_EQ(GetDisplayString(), "");
}

}  // namespace
