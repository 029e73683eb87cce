// MotionRecord: one 272-byte segment of the ring the job thread fills and the plug-in's
// engine consumes in place at interrupt time.
//
// Byte-packed and little-endian like the shared block. The hand-over is the State byte
// [atomic]: the job thread fills every other field, then stores State with release; the
// engine starts only records in state 2 and frees a record by storing 0 after it is done.
// Fields marked "eng too" are also changed by the engine while the record runs; nobody else
// touches a released record. W/R contexts are those of shared_block.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Values of State.
inline constexpr std::uint8_t kRecordFree = 0;
inline constexpr std::uint8_t kRecordPlanned = 1;   // written; the planner may still change its speeds
inline constexpr std::uint8_t kRecordReleased = 2;  // the engine may start it
inline constexpr std::uint8_t kRecordRunning = 3;   // set by the engine
inline constexpr std::uint8_t kRecordEndOfJob = 4;

// Values of Kind.
inline constexpr std::uint8_t kRecordMove = 0;
inline constexpr std::uint8_t kRecordMoveToSwitches = 1;
inline constexpr std::uint8_t kRecordMoveToLimit = 2;
inline constexpr std::uint8_t kRecordDwell = 6;
inline constexpr std::uint8_t kRecordWaitInputs = 8;
inline constexpr std::uint8_t kRecordCommand = 9;
inline constexpr std::uint8_t kRecordSync = 10;
inline constexpr std::uint8_t kRecordWaitOperator = 11;
inline constexpr std::uint8_t kRecordNone = 255;

#pragma pack(push, 1)

struct MotionRecord {
    std::uint8_t State;            // 0 free, 1 planned, 2 released, 3 running, 4 end of job. W job, eng. R job, eng [atomic]
    std::uint8_t Kind;             // record kind, values above. W job. R eng
    std::uint8_t Interruptible;    // a stop at the next move may end this dwell or wait (aka WaitInterruptible). W job. R eng
    std::int32_t DisplayPos;       // display queue write position when queued, -1 none. W job. R eng
    std::int32_t AxisIncrement[8];  // 8.24 steps per tick; kind 9: command and arguments; kinds 8/11: wait masks. W job, eng too. R eng
    std::int32_t AxisDir[8];       // +1, -1, 0. W job. R eng
    std::int32_t StartSpeed;       // leading-axis step rate at the start. W job (planner, while planned). R eng
    std::int32_t CruiseSpeed;      // highest step rate. W job (planner). R eng
    std::int32_t EndSpeed;         // step rate at the end. W job (planner). R eng
    std::int32_t Accel;            // leading-axis steps per second squared. W job. R eng
    std::int32_t Ticks;            // ticks of the record; counted down to 0. W job, eng too. R eng
    std::int32_t AccelTicks;       // ticks spent accelerating. W job (planner). R eng
    std::int32_t DecelTicks;       // Ticks value at which deceleration begins (aka DecelMark). W job (planner). R eng
    std::uint8_t Reserved99[4];    // not read
    std::int32_t BaseRate;         // step rate the operator's feed factor scales. W job. R eng
    std::uint16_t FeedLimit;       // ceiling of the feed factor, 65536 = 1.0; 0 none. W job. R eng
    std::int32_t DirBits;          // step/direction port byte in the low byte. W job. R eng
    std::int32_t LimitMask;        // limit inputs that stop this record. W job. R eng
    std::uint8_t Reserved117[18];  // not written, not read
    std::int32_t OutputMask;       // bit i: output port i takes OutputValues[i] at the first tick. W job, eng too (clears it). R eng
    std::int32_t OutputValues[16];  // port values for OutputMask. W job. R eng
    std::int32_t Action;           // timer and laser action word. W job, eng too (clears it). R eng
    std::int32_t KnifeActive;      // the knife axis turns toward KnifeTarget. W job. R eng
    std::int32_t KnifeWrap;        // knife wrap count applied at the record's end. W job, eng too (clears it). R eng
    std::int32_t KnifeTarget;      // knife-axis target in steps. W job. R eng
    std::uint8_t RasterMode;       // 0 none, 1 laser gated by motion, 3/4 bitmap row (not the block's RasterMode). W job. R eng
    std::int32_t RasterPos;        // file position of the bitmap row. W job. R job
    std::uint8_t RasterBuffer;     // row buffer 0/1; 255 not loaded. W job, eng too (255 at the end). R eng
    std::int16_t RasterBlank;      // blank lead-in or lead-out of the row. W job. R eng
    std::uint16_t PowerRatio;      // laser power ratio, 0xFFFF full. W job. R eng
    std::uint32_t RampStep;        // ramp state. W job (planner), eng too. R eng
    std::uint32_t RampInc;         // ramp state (aka RampDelta). W job, eng too. R eng
    std::int64_t RampBase;         // ramp state (aka RampLevel). W job, eng too. R eng
    std::int32_t RampCount;        // ramp state. W job, eng too. R eng
    std::int32_t RampNextSquare;   // ramp state (aka RampNextMark). W job, eng too. R eng
    std::int32_t RampLinearMark;   // ramp state (aka RampFinalMark). W job, eng too. R eng
    std::uint16_t RampGap;         // ramp state (aka RampOdd). W job, eng too. R eng
    std::uint8_t ProbeFlags;       // 0x01 latch on trip, 0x02 on release, 0x04 trip does not stop, 0x08 release stops, 0x10 clear latches. W job. R eng
    std::int32_t PowerPerFeed;     // output power gate proportional to feed, 0 none (aka SlowSpeed). W job. R eng
    std::int32_t LaserPower;       // laser power word put in force at the start, -1 none (aka LaserId). W job. R eng
    std::int32_t ScanSync;         // scan synchronisation word. W job. R eng
};

#pragma pack(pop)

static_assert(sizeof(MotionRecord) == 272);
static_assert(offsetof(MotionRecord, State) == 0);
static_assert(offsetof(MotionRecord, Kind) == 1);
static_assert(offsetof(MotionRecord, Interruptible) == 2);
static_assert(offsetof(MotionRecord, DisplayPos) == 3);
static_assert(offsetof(MotionRecord, AxisIncrement) == 7);
static_assert(offsetof(MotionRecord, AxisDir) == 39);
static_assert(offsetof(MotionRecord, StartSpeed) == 71);
static_assert(offsetof(MotionRecord, CruiseSpeed) == 75);
static_assert(offsetof(MotionRecord, EndSpeed) == 79);
static_assert(offsetof(MotionRecord, Accel) == 83);
static_assert(offsetof(MotionRecord, Ticks) == 87);
static_assert(offsetof(MotionRecord, AccelTicks) == 91);
static_assert(offsetof(MotionRecord, DecelTicks) == 95);
static_assert(offsetof(MotionRecord, Reserved99) == 99);
static_assert(offsetof(MotionRecord, BaseRate) == 103);
static_assert(offsetof(MotionRecord, FeedLimit) == 107);
static_assert(offsetof(MotionRecord, DirBits) == 109);
static_assert(offsetof(MotionRecord, LimitMask) == 113);
static_assert(offsetof(MotionRecord, Reserved117) == 117);
static_assert(offsetof(MotionRecord, OutputMask) == 135);
static_assert(offsetof(MotionRecord, OutputValues) == 139);
static_assert(offsetof(MotionRecord, Action) == 203);
static_assert(offsetof(MotionRecord, KnifeActive) == 207);
static_assert(offsetof(MotionRecord, KnifeWrap) == 211);
static_assert(offsetof(MotionRecord, KnifeTarget) == 215);
static_assert(offsetof(MotionRecord, RasterMode) == 219);
static_assert(offsetof(MotionRecord, RasterPos) == 220);
static_assert(offsetof(MotionRecord, RasterBuffer) == 224);
static_assert(offsetof(MotionRecord, RasterBlank) == 225);
static_assert(offsetof(MotionRecord, PowerRatio) == 227);
static_assert(offsetof(MotionRecord, RampStep) == 229);
static_assert(offsetof(MotionRecord, RampInc) == 233);
static_assert(offsetof(MotionRecord, RampBase) == 237);
static_assert(offsetof(MotionRecord, RampCount) == 245);
static_assert(offsetof(MotionRecord, RampNextSquare) == 249);
static_assert(offsetof(MotionRecord, RampLinearMark) == 253);
static_assert(offsetof(MotionRecord, RampGap) == 257);
static_assert(offsetof(MotionRecord, ProbeFlags) == 259);
static_assert(offsetof(MotionRecord, PowerPerFeed) == 260);
static_assert(offsetof(MotionRecord, LaserPower) == 264);
static_assert(offsetof(MotionRecord, ScanSync) == 268);
