// Descriptors of every MotionRecord field, for Load(record, rec::Ticks) and the like, and
// the record at a ring index.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/shared/field_access.h"
#include "data/shared/motion_record.h"

namespace rec {

#define MORVEX_RECORD_FIELD(name, access)                                                   \
    inline constexpr SharedField<decltype(MotionRecord::name), offsetof(MotionRecord, name), \
                                 FieldAccess::access>                                       \
        name {}

MORVEX_RECORD_FIELD(State, Atomic);
MORVEX_RECORD_FIELD(Kind, Plain);
MORVEX_RECORD_FIELD(Interruptible, Plain);
MORVEX_RECORD_FIELD(DisplayPos, Plain);
MORVEX_RECORD_FIELD(AxisIncrement, Plain);
MORVEX_RECORD_FIELD(AxisDir, Plain);
MORVEX_RECORD_FIELD(StartSpeed, Plain);
MORVEX_RECORD_FIELD(CruiseSpeed, Plain);
MORVEX_RECORD_FIELD(EndSpeed, Plain);
MORVEX_RECORD_FIELD(Accel, Plain);
MORVEX_RECORD_FIELD(Ticks, Plain);
MORVEX_RECORD_FIELD(AccelTicks, Plain);
MORVEX_RECORD_FIELD(DecelTicks, Plain);
MORVEX_RECORD_FIELD(Reserved99, Plain);
MORVEX_RECORD_FIELD(BaseRate, Plain);
MORVEX_RECORD_FIELD(FeedLimit, Plain);
MORVEX_RECORD_FIELD(DirBits, Plain);
MORVEX_RECORD_FIELD(LimitMask, Plain);
MORVEX_RECORD_FIELD(Reserved117, Plain);
MORVEX_RECORD_FIELD(OutputMask, Plain);
MORVEX_RECORD_FIELD(OutputValues, Plain);
MORVEX_RECORD_FIELD(Action, Plain);
MORVEX_RECORD_FIELD(KnifeActive, Plain);
MORVEX_RECORD_FIELD(KnifeWrap, Plain);
MORVEX_RECORD_FIELD(KnifeTarget, Plain);
MORVEX_RECORD_FIELD(RasterMode, Plain);
MORVEX_RECORD_FIELD(RasterPos, Plain);
MORVEX_RECORD_FIELD(RasterBuffer, Plain);
MORVEX_RECORD_FIELD(RasterBlank, Plain);
MORVEX_RECORD_FIELD(PowerRatio, Plain);
MORVEX_RECORD_FIELD(RampStep, Plain);
MORVEX_RECORD_FIELD(RampInc, Plain);
MORVEX_RECORD_FIELD(RampBase, Plain);
MORVEX_RECORD_FIELD(RampCount, Plain);
MORVEX_RECORD_FIELD(RampNextSquare, Plain);
MORVEX_RECORD_FIELD(RampLinearMark, Plain);
MORVEX_RECORD_FIELD(RampGap, Plain);
MORVEX_RECORD_FIELD(ProbeFlags, Plain);
MORVEX_RECORD_FIELD(PowerPerFeed, Plain);
MORVEX_RECORD_FIELD(LaserPower, Plain);
MORVEX_RECORD_FIELD(ScanSync, Plain);

#undef MORVEX_RECORD_FIELD

// Other views of AxisIncrement. A command record (kind 9) carries its code and five
// arguments; a wait record (kinds 8 and 11) two 64-bit input masks and a mode word.
inline constexpr std::size_t kIncrementAt = offsetof(MotionRecord, AxisIncrement);
inline constexpr SharedField<std::int32_t, kIncrementAt> CommandCode{};
inline constexpr SharedField<std::int32_t[5], kIncrementAt + 4> CommandArgs{};
inline constexpr SharedField<std::int64_t, kIncrementAt> WaitMask{};
inline constexpr SharedField<std::int64_t, kIncrementAt + 8> WaitWanted{};
inline constexpr SharedField<std::int32_t, kIncrementAt + 16> WaitMode{};

}  // namespace rec

// The record at a ring index; an index outside the ring stops the process.
inline void* RecordAt(void* ring, int length, int index) {
    if (index < 0 || index >= length) {
        field_detail::Fail("ring index out of range", 0, static_cast<std::size_t>(index));
    }
    return static_cast<unsigned char*>(ring) + static_cast<std::size_t>(index) * sizeof(MotionRecord);
}

inline const void* RecordAt(const void* ring, int length, int index) {
    return RecordAt(const_cast<void*>(ring), length, index);
}
