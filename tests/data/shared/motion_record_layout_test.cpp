// The motion record's layout: every field, transcribed by hand with its offset and width,
// must land where the table says when written through its accessor.
#include <gtest/gtest.h>

#include <vector>

#include "data/shared/record_fields.h"
#include "tests/data/shared/layout_check.h"

namespace {

using layout_check::Alias;
using layout_check::Row;
using layout_check::WritePattern;

// Checks the motion record byte by byte: the table in RecordRows must fill 272 bytes without a
// gap, other names must quote the same offsets, and writes through the accessors must land there.
// OverlayRows describes a second reading of bytes the main table already covers, so it takes part
// only in the write check. A last test places records in a ring and looks at raw bytes. The size
// closes the table: ScanSync at 268 plus 4 bytes gives 272.
constexpr std::size_t kRecordBytes = 272;

const std::vector<Row>& RecordRows() {
    // Fields follow each other without alignment padding: DisplayPos is 4 bytes wide at offset 3,
    // StartSpeed at 71. The reserved ranges need rows of their own, or the contiguity check would
    // stop matching: 99 + 4 = 103 for BaseRate, 117 + 18 = 135 for OutputMask.
    static const std::vector<Row> rows = {
        {"State", 0, 1, &WritePattern<rec::State>},
        {"Kind", 1, 1, &WritePattern<rec::Kind>},
        {"Interruptible", 2, 1, &WritePattern<rec::Interruptible>},
        {"DisplayPos", 3, 4, &WritePattern<rec::DisplayPos>},
        {"AxisIncrement", 7, 32, &WritePattern<rec::AxisIncrement>},
        {"AxisDir", 39, 32, &WritePattern<rec::AxisDir>},
        {"StartSpeed", 71, 4, &WritePattern<rec::StartSpeed>},
        {"CruiseSpeed", 75, 4, &WritePattern<rec::CruiseSpeed>},
        {"EndSpeed", 79, 4, &WritePattern<rec::EndSpeed>},
        {"Accel", 83, 4, &WritePattern<rec::Accel>},
        {"Ticks", 87, 4, &WritePattern<rec::Ticks>},
        {"AccelTicks", 91, 4, &WritePattern<rec::AccelTicks>},
        {"DecelTicks", 95, 4, &WritePattern<rec::DecelTicks>},
        {"Reserved99", 99, 4, &WritePattern<rec::Reserved99>},
        {"BaseRate", 103, 4, &WritePattern<rec::BaseRate>},
        {"FeedLimit", 107, 2, &WritePattern<rec::FeedLimit>},
        {"DirBits", 109, 4, &WritePattern<rec::DirBits>},
        {"LimitMask", 113, 4, &WritePattern<rec::LimitMask>},
        {"Reserved117", 117, 18, &WritePattern<rec::Reserved117>},
        {"OutputMask", 135, 4, &WritePattern<rec::OutputMask>},
        {"OutputValues", 139, 64, &WritePattern<rec::OutputValues>},
        {"Action", 203, 4, &WritePattern<rec::Action>},
        {"KnifeActive", 207, 4, &WritePattern<rec::KnifeActive>},
        {"KnifeWrap", 211, 4, &WritePattern<rec::KnifeWrap>},
        {"KnifeTarget", 215, 4, &WritePattern<rec::KnifeTarget>},
        {"RasterMode", 219, 1, &WritePattern<rec::RasterMode>},
        {"RasterPos", 220, 4, &WritePattern<rec::RasterPos>},
        {"RasterBuffer", 224, 1, &WritePattern<rec::RasterBuffer>},
        {"RasterBlank", 225, 2, &WritePattern<rec::RasterBlank>},
        {"PowerRatio", 227, 2, &WritePattern<rec::PowerRatio>},
        {"RampStep", 229, 4, &WritePattern<rec::RampStep>},
        {"RampInc", 233, 4, &WritePattern<rec::RampInc>},
        {"RampBase", 237, 8, &WritePattern<rec::RampBase>},
        {"RampCount", 245, 4, &WritePattern<rec::RampCount>},
        {"RampNextSquare", 249, 4, &WritePattern<rec::RampNextSquare>},
        {"RampLinearMark", 253, 4, &WritePattern<rec::RampLinearMark>},
        {"RampGap", 257, 2, &WritePattern<rec::RampGap>},
        {"ProbeFlags", 259, 1, &WritePattern<rec::ProbeFlags>},
        {"PowerPerFeed", 260, 4, &WritePattern<rec::PowerPerFeed>},
        {"LaserPower", 264, 4, &WritePattern<rec::LaserPower>},
        {"ScanSync", 268, 4, &WritePattern<rec::ScanSync>},
    };
    return rows;
}

// The command and wait views of the increment words: code at 7, arguments at 11 to 27;
// 64-bit masks at 7 and 15, the mode word at 23.
const std::vector<Row>& OverlayRows() {
    // These rows overlap each other as well as AxisIncrement, which takes bytes 7 to 38, so they
    // can't join RecordRows without breaking its contiguity check. CommandCode and WaitMask both
    // start at 7, and WaitMode at 23 lies inside CommandArgs, which runs from 11 to 30. A record
    // can thus hold only one of these views at a time.
    static const std::vector<Row> rows = {
        {"CommandCode", 7, 4, &WritePattern<rec::CommandCode>},
        {"CommandArgs", 11, 20, &WritePattern<rec::CommandArgs>},
        {"WaitMask", 7, 8, &WritePattern<rec::WaitMask>},
        {"WaitWanted", 15, 8, &WritePattern<rec::WaitWanted>},
        {"WaitMode", 23, 4, &WritePattern<rec::WaitMode>},
    };
    return rows;
}

// Offsets quoted under other names.
const std::vector<Alias>& RecordAliases() {
    // Some entries give one field two names, such as SlowSpeed and PowerPerFeed at 260. Others
    // repeat the row's own name, and there the second, separately written offset is what gets
    // compared.
    static const std::vector<Alias> aliases = {
        {"WaitInterruptible", 2, "Interruptible"},
        {"DecelMark", 95, "DecelTicks"},
        {"RampDelta", 233, "RampInc"},
        {"RampLevel", 237, "RampBase"},
        {"RampNextMark", 249, "RampNextSquare"},
        {"RampFinalMark", 253, "RampLinearMark"},
        {"RampOdd", 257, "RampGap"},
        {"SlowSpeed", 260, "PowerPerFeed"},
        {"LaserId", 264, "LaserPower"},
        {"Ticks", 87, "Ticks"},
        {"BaseRate", 103, "BaseRate"},
        {"FeedLimit", 107, "FeedLimit"},
        {"DirBits", 109, "DirBits"},
        {"LimitMask", 113, "LimitMask"},
        {"OutputMask", 135, "OutputMask"},
        {"OutputValues", 139, "OutputValues"},
        {"Action", 203, "Action"},
        {"KnifeActive", 207, "KnifeActive"},
        {"RasterMode", 219, "RasterMode"},
        {"RasterBuffer", 224, "RasterBuffer"},
        {"PowerRatio", 227, "PowerRatio"},
        {"ProbeFlags", 259, "ProbeFlags"},
        {"ScanSync", 268, "ScanSync"},
    };
    return aliases;
}

// The alignment rounds the size of this struct up to a multiple of 64, so it is 320 bytes, not
// 272. Callers therefore pass kRecordBytes as the length and not the size of the struct.
struct alignas(64) RecordBuffer {
    unsigned char bytes[kRecordBytes];
};

TEST(MotionRecordLayout, TableCoversTheRecordWithoutGaps) {
    EXPECT_EQ(sizeof(MotionRecord), kRecordBytes);
    layout_check::CheckContiguous(RecordRows(), 0, kRecordBytes);
}

TEST(MotionRecordLayout, OtherNamesPointAtTheSameBytes) {
    layout_check::CheckAliases(RecordRows(), RecordAliases());
}

TEST(MotionRecordLayout, EveryFieldLandsAtItsOffset) {
    // The bytes need no starting values, because CheckRows fills the buffer with its pattern
    // before it writes a row.
    RecordBuffer record;
    layout_check::CheckRows(record.bytes, kRecordBytes, RecordRows());
    // The same buffer serves the overlapping views, since nothing written for one row survives the
    // refill before the next.
    layout_check::CheckRows(record.bytes, kRecordBytes, OverlayRows());
}

// Every record of a ring keeps its State byte where the engine looks for it.
TEST(MotionRecordLayout, RingIndexesStepByWholeRecords) {
    // The alignment holds for the first record only: the second starts at byte 272, which is 16
    // past a multiple of 64.
    alignas(64) static unsigned char ring[kRecordBytes * 3] = {};
    Store(RecordAt(ring, 3, 2), rec::State, kRecordReleased);
    // The four bytes all differ, so a swapped byte order would show. Ticks of record 1 starts at
    // 272 + 87 = 359 and holds 04 03 02 01, lowest byte first, which the checks at 87 and 90 pin
    // down at both ends.
    Store(RecordAt(ring, 3, 1), rec::Ticks, 0x01020304);
    EXPECT_EQ(ring[2 * kRecordBytes], kRecordReleased);
    EXPECT_EQ(ring[kRecordBytes + 87], 0x04);
    EXPECT_EQ(ring[kRecordBytes + 90], 0x01);
}

}  // namespace
