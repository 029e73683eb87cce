// AppDriverSharedMemory: the 11,781-byte block the controller and the driver plug-in both
// read and write while the machine runs.
//
// The layout is a format both sides are built against: byte-packed, little-endian, every
// field at a fixed offset (many 32-bit fields are unaligned), reserved areas kept in place.
// It is one struct in one file so the offsets read top to bottom; shared_block_offsets.h
// pins every offset. Never take a reference or pointer to a member: reach fields through
// the accessors of field_access.h with the block's base address.
//
// On each field, W names who writes it and R who reads it, by context:
//   settings  the settings reader, default settings and start-up derivations (UI thread,
//             before the card runs or while the ring is idle)
//   start-up  the start-up and exit sequences (UI thread)
//   link      the card link, from the thread that sends the plug-in message
//   job       the job thread: interpreter, job runner, planner, machine commands, import
//   ui        the screen, its timer, dialogs and the path view (UI thread)
//   workers   the input monitor and the height, serial and toggle worker threads
//   eng       the plug-in's engine at interrupt time (under the interrupt lock)
//   msg       the plug-in while it handles a message (under the interrupt lock)
// [atomic] marks a handshake word read and written only with acquire/release atomics;
// [lock] a word both sides change, which controller threads touch only under the interrupt
// lock. A field the engine writes while it runs is read by the controller under the lock,
// and a field the engine reads is written by the controller under the lock once the card
// interrupt runs. "aka" gives the other names the same bytes go by.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/shared/io_image.h"

#pragma pack(push, 1)

// One card register for the plug-in's register reads and writes.
struct CardRegisterRef {
    std::int32_t Space;   // address-space index: 0, 1 the motion card, 5 the DIO 24H board, 6 the DIO 48H board
    std::int32_t Offset;  // byte offset in that space
};

struct AppDriverSharedMemory {
    // Port tables, p = port 0-15. W link (card and DIO boards at start-up).
    std::int32_t InputPortSpace[16];    // address space of input port p. R eng, msg
    std::int32_t InputPortOffset[16];   // byte offset of input port p. R eng, msg
    std::int32_t InputPortValid[16];    // input port p exists (0-3: card status register bytes). R ui
    std::int32_t OutputPortSpace[16];   // address space of output port p. R eng, msg
    std::int32_t OutputPortOffset[16];  // byte offset of output port p. R eng, msg
    std::int32_t OutputPortValid[16];   // output port p exists (aka OutputPortExternal). R job, ui, msg

    // Step and direction configuration; a = axis slot 0-7.
    std::int32_t DirInvertMask;          // direction masks of inverted axes/motors (aka DirLineMask). W settings. R settings, job, eng, msg
    std::uint8_t PolarityByte;           // low bytes of DirInvertMask | StepInvertMask. W job (ring reset), msg (reset). R job
    std::uint8_t Reserved389[3];
    std::int32_t StepInvertMask;         // step masks not active-high; card command 227 (aka StepLineMask). W settings, msg (reset). R settings, job, msg
    std::uint8_t PolarityByteCopy;       // copy of PolarityByte. W job, msg. R nobody
    std::uint8_t Reserved397[3];
    std::int32_t AxisPortLane[8];        // output register byte lane of axis a's step/dir bits. W settings. R settings
    std::int32_t AxisStepMask[8];        // step bit(s) of axis a (aka StepBitMask). W settings, job, eng (command records 6-8). R settings, job, eng
    std::uint8_t AxisStepActiveHigh[8];  // axis step line active-high. W settings. R settings
    std::int32_t AxisDirMask[8];         // direction bit(s) of axis a (aka DirBitMask). W settings, job. R settings, job, eng
    std::uint8_t AxisDirInvert[8];       // axis direction inverted. W settings. R settings
    std::int32_t Motor1StepMask[8];      // first motor's step mask (aka StepBitPrimary). W settings. R settings, job, eng
    std::int32_t Motor2StepMask[8];      // second motor's step mask (aka StepBitSecondary). W settings. R settings, job, eng
    std::uint8_t Motor1StepActiveHigh[8];  // W settings. R settings
    std::uint8_t Motor2StepActiveHigh[8];  // W settings. R settings
    std::int32_t Motor1DirMask[8];       // first motor's direction mask (aka DirBitPrimary). W settings. R settings, job
    std::int32_t Motor2DirMask[8];       // second motor's direction mask (aka DirBitSecondary). W settings. R settings, job
    std::uint8_t Motor1DirInvert[8];     // W settings. R settings
    std::uint8_t Motor2DirInvert[8];     // W settings. R settings
    std::uint8_t AxisDualMotor[8];       // axis drives two motors (aka AxisHasSlave). W settings. R settings, job, eng
    std::uint8_t AxisSeparateLimits[8];  // each motor has its own limits (aka SlaveHasLimits). W settings. R settings, job, eng
    std::int32_t AxisDirMaskBase[8];     // AxisDirMask as configured (aka DirBitConfigured). W settings. R job
    std::int32_t AxisStepMaskBase[8];    // AxisStepMask as configured. W settings. R eng

    // Output register, output masks and card settings.
    std::int32_t OutputImage;          // output register image, bytes = ports 4-7 (aka CardOutputs). W job, msg. R job, eng [lock]
    std::int32_t OutputRegister;       // value written to the register each tick (aka OutputWord). W job, eng. R eng [lock]
    std::int32_t IdleAndMask;          // AND mask of ports 4-7 while idle. W settings, job. R job, eng
    std::int32_t IdleOrMask;           // OR mask while idle. W settings, job. R job, eng
    std::int32_t RunAndMask;           // AND mask while a move runs slowly (aka SlowAndMask). W settings, job. R job, eng
    std::int32_t RunOrMask;            // OR mask in the same case (aka SlowOrMask). W settings, job. R job, eng
    std::int32_t StepPulseTicks;       // step pulse width in TickClock ticks; card command 228 (aka CardSetting228). W settings. R settings, msg
    std::int32_t PortWriteIndex;       // output port of message 20. W link. R msg
    std::int32_t PortWriteValue;       // value of message 20 (low byte). W link. R msg
    std::int32_t VectorLaserEnabled;   // vector laser fitted; messages 35/36 (aka VectorLaserPresent). W settings. R settings, job, ui, msg
    std::int32_t VectorLaserTwoLevel;  // message 35 sends 2 instead of 1 (aka VectorLaserHigh). W settings. R msg
    std::int32_t StepScaleA;           // 2^24 / steps per unit of axis 0 (aka LaserStepX). W settings. R eng
    std::int32_t StepScaleB;           // 2^24 / steps per unit of axis 1 (aka LaserStepY). W settings. R eng
    std::int32_t StepScaleAB;          // 2^24 * sqrt(1/sa^2 + 1/sb^2) (aka LaserStepXY). W settings. R eng
    std::int32_t StepMaskAB;           // AxisStepMask[0] | AxisStepMask[1] (aka LaserDiagMask). W settings. R eng
    std::int32_t QuadValues[6];        // kept in the machine state file. W settings, start-up. R settings, start-up
    std::int32_t Reserved836[6];       // element b = 1 << b for each step bit an axis names; read by nobody. W settings

    // Ring length, step accumulators, timer divisor and feed override.
    std::int32_t MotionQueueLength;    // records in the segment ring (aka RingLength). W start-up, job. R job, eng
    std::int32_t StepAccumulator[8];   // 8.24 step accumulator per axis. W eng. R eng
    std::uint8_t Reserved896[8];
    std::int32_t Reserved904;          // set to 0 at start-up
    std::uint8_t Reserved908[4];
    std::int32_t IdleTimerDivisor;     // TickClock / 20. W settings. R settings
    std::int32_t Reserved916;          // set to 0xFFFF at start-up
    std::uint16_t TimerDivisor;        // step timer divisor, TickClock / speed (aka TickPeriod). W settings, eng. R eng
    std::uint8_t Reserved922[8];
    std::uint16_t FeedOverride;        // feed override, fraction of 65535. W settings, job, ui, workers. R job, eng

    // Limit switches.
    std::int32_t LimitOptions;             // LIM_MODE= value. W settings. R eng
    std::int32_t LimitHit;                 // last limit tripped: axis*2 + 1 low, + 2 high. W eng. R job
    std::int32_t LimitInputs;              // limit inputs active now (aka InputBits). W settings, eng. R ui, eng
    std::int32_t RawStatus;                // status register this tick (aka RawInputs). W eng. R eng
    std::int32_t LimitInputsPrev;          // LimitInputs of the previous tick (aka PrevInputBits). W settings, eng. R settings, eng
    std::int32_t LimitInputsDebounced;     // limit inputs after debounce (aka DebouncedLimits). W settings, eng. R settings, eng
    std::int32_t InputInvertMask;          // active-low limit inputs (aka InputInvert). W settings, eng. R settings, eng
    std::int32_t InputEnableMask;          // OR of all limit masks (aka InputEnable). W settings, eng. R settings, eng
    std::int32_t InputMaskAll;             // all ones; the position panel's last drawn bits (aka InputFilter). W settings, ui, eng. R ui, workers
    std::int32_t LowLimitMask[8];          // low limit bits in force. W start-up, settings, job, eng. R settings, ui, workers, eng
    std::int32_t HighLimitMask[8];         // high limit bits in force. W start-up, settings, job, eng. R settings, ui, workers, eng
    std::int32_t LowLimitMaskBase[8];      // LowLimitMask as configured (aka LowLimitShadow). W settings, job. R settings, job
    std::int32_t HighLimitMaskBase[8];     // HighLimitMask as configured (aka HighLimitShadow). W settings, job. R settings, job
    std::int32_t Motor1LowLimitMask[8];    // first motor's low switch (aka LowLimitPrimary). W start-up, settings. R settings, job, eng
    std::int32_t Motor1HighLimitMask[8];   // first motor's high switch (aka HighLimitPrimary). W start-up, settings. R settings, job, eng
    std::int32_t Motor2LowLimitMask[8];    // second motor's low switch, selectable (aka LowLimitSecondary). W start-up, settings, job. R settings, job, eng
    std::int32_t Motor2LowLimitDefault[8];  // selection 0 of Motor2LowLimitMask. W settings. R job
    std::int32_t Motor2LowLimitAlt[8][10];  // selections 1-10 per axis. W settings. R settings, job
    std::int32_t Motor2HighLimitMask[8];   // second motor's high switch, selectable (aka HighLimitSecondary). W start-up, settings, job. R settings, job, eng
    std::int32_t Motor2HighLimitDefault[8];  // W settings. R job
    std::int32_t Motor2HighLimitAlt[8][10];  // W settings. R settings, job
    std::uint8_t HighLimitActiveHigh[8];   // high limit input active-high (aka HighLimitPolarity). W settings. R settings, eng
    std::uint8_t LowLimitActiveHigh[8];    // low limit input active-high (aka LowLimitPolarity). W settings. R settings, eng
    std::uint8_t Motor2HighActiveHigh[8];  // second motor, selectable (aka HighLimit2Polarity). W settings, job. R settings, eng
    std::uint8_t Motor2HighActiveHighDefault[8];  // W settings. R job
    std::uint8_t Motor2HighActiveHighAlt[8][10];  // W settings. R settings, job
    std::uint8_t Motor2LowActiveHigh[8];   // second motor, selectable (aka LowLimit2Polarity). W settings, job. R settings, eng
    std::uint8_t Motor2LowActiveHighDefault[8];   // W settings. R job
    std::uint8_t Motor2LowActiveHighAlt[8][10];   // W settings. R settings, job
    std::uint8_t LowLimitDebounceCount[8];   // ticks the low switch was seen active (aka LowLimitCounter). W settings, eng. R eng
    std::uint8_t HighLimitDebounceCount[8];  // the same, high switch (aka HighLimitCounter). W settings, eng. R eng
    std::int32_t LimitDebounce[8];         // ticks a limit input must hold, 1 or more. W settings, job. R settings, eng
    std::int32_t LimitDebounceDefault;     // LIM_CNT= value 1-30 (aka LimitDebounceSetting). W settings. R settings, job
    std::int32_t LimitDebounceOn;          // any LimitDebounce above 1. W settings. R eng
    std::int32_t HomingStepsLeft;          // engine work word (aka HomingAxesMoving). W eng. R eng
    std::uint8_t Reserved2196[4];
    std::int32_t LowLimitMaskStart[8];     // LowLimitMask at start-up (aka LowLimitMaskCopy, other meaning). W settings. R nobody
    std::int32_t HighLimitMaskStart[8];    // HighLimitMask at start-up (aka HighLimitMaskCopy). W settings. R nobody

    ::IoImage IoImage;  // digital I/O image, io_image.h. W settings, job, ui, workers, msg, eng. R the same

    // Raw inputs, input waits and output group.
    std::int32_t RawInputPort[16];     // raw byte of input port p (aka RawInputBytes). W eng, msg (21). R job, ui [lock]
    std::int64_t WaitInputMask;        // inputs a wait-for-inputs command waits on (aka WaitMask). W job. R job
    std::int64_t WaitInputWanted;      // their wanted state (aka WaitOnMask). W job. R job
    std::int64_t ConditionMask;        // condition of the reached wait record (aka ActiveWaitMask). W job, ui, eng. R job, workers [lock]
    std::int64_t ConditionWanted;      // its wanted-active inputs (aka ActiveWaitOnMask). W ui, eng. R job, workers [lock]
    std::uint8_t WaitActive;           // wait being built: 1 wait until met, 2 test once (aka WaitMode). W job. R job
    std::uint8_t ConditionMode;        // mode of the reached wait record (aka ActiveWaitMode). W job, eng. R job, workers [lock]
    std::uint8_t ConditionResult;      // skip the next line after a failed test (aka SkipNextLine). W job, workers. R job [atomic]
    std::uint8_t PulseOutputsPresent;  // an output of motion kind is configured. W settings. R eng
    std::int32_t OutputGroupStart;     // first output of the M11 group (aka OutputGroupFirst). W settings, job. R job
    std::int32_t OutputGroupCount;     // outputs in that group. W settings, job. R job

    // Run state and stop requests.
    std::int32_t RunState;             // 0 run, 1 pause request, 2 ramping, 10 paused, 11 saved, 3 resume, 4-6 stops, 7/8 decel stop, 12/14 waits. W job (under the lock), eng. R job, ui, workers, eng [atomic]
    std::int32_t StopPhase;            // engine work word (aka StopDecel). W eng. R eng
    std::int32_t StopDecelTicksFast;   // ramp of stop request 1 (aka StopTicks1). W settings. R eng
    std::int32_t StopDecelTicks;       // ramp of stop request 2 (aka StopTicks2). W settings. R eng
    std::int32_t StopSpeedLimit;       // ramp length of the probe stop, request 4 (aka StopTicks4). W settings. R eng
    std::int32_t StopCountdown;        // ticks left of the stop ramp, 0x7FFF none. W job, eng. R eng [lock]
    std::int32_t StopCodeActive;       // stop code 1-5 being handled, 0 none (aka StopReason). W job, eng. R job, ui [lock]
    std::int32_t StopRequest;          // stop request 1-5; cleared by the engine when taken. W job, ui, eng. R eng [lock]

    // Positions, counters, axis count, display position and ring index.
    std::int32_t TravelCounter[8];       // steps per axis since the job start (aka StepCount). W ui, job, eng. R ui [lock]
    std::int32_t AxisPosition[8];        // machine position in steps. W start-up, job, eng. R job, ui, eng [lock]
    std::int32_t BacklashConfigured[8];  // backlash steps as configured (aka BacklashSetting). W settings. R job
    std::int32_t BacklashSteps[8];       // backlash steps in force (aka Backlash). W settings, job. R settings, job, eng
    std::int32_t BacklashState[8];       // side the backlash was last taken up on (aka BacklashTaken). W settings, eng. R settings, job, eng [lock]
    std::int32_t AxisPresent[8];         // axis a configured (aka AxisEnabled). W settings, job. R settings, job, ui
    std::int32_t AxisCount;              // number of axes 1-8. W settings, job (units). R everyone
    std::int32_t DisplayPosition;        // display queue position of the running record; -1 stops the replay. W job, eng. R job, ui [atomic]
    std::int32_t Reserved9328[3];        // set to 0 at start-up
    std::int32_t ConsumerIndex;          // ring record the engine runs or starts next. W job (reset, preview release), eng. R job, eng [atomic]
    std::uint8_t Reserved9344[4];
    std::int32_t QueueRunFlag;           // > 0 run; 3/4/5 become -3/-2/-1 when stopped; < 0 writers give up. W job, eng. R everyone [atomic]

    // Deferred command.
    char DeferredCommandText[256];   // "$" command text, NUL-terminated. W job. R job
    std::int32_t DeferredState;      // 0 none, 1 text, 2 sync queued, 3 sync reached, 4 engine passed its card loop. W job, eng. R job, ui, eng [atomic]

    // Sync position, slave axes and speed step.
    std::int32_t SyncPosition[8];    // AxisPosition at the sync record; published by DeferredState 3. W eng. R job
    std::int32_t Reserved9644[8];    // set to 0 at start-up
    std::int32_t Reserved9676[8];    // set to 0 at start-up
    std::int32_t SlaveMaster[8];     // master of a slaved axis, -1 none (aka MasterAxis). W settings, job. R job
    std::int32_t SlavingActive;      // axes are slaved. W job. R nobody
    std::int32_t SlavingAllowed;     // the slave-axis command may run. W settings. R job
    std::int32_t MasterSlave[8];     // slave of a master axis, -1 none (aka SlaveAxis). W settings, job. R job, eng
    std::int32_t SlaveOpposite[8];   // slave turns the other way (aka SlaveDirSign). W job. R job
    std::uint16_t MaxSpeedStep;      // largest speed change per tick. W settings. R settings, job, eng

    // Card register references, DIO boards, interrupt values, clock and demo mode.
    CardRegisterRef IntCtlA;         // first interrupt-control register. W link. R msg
    CardRegisterRef IntCtlB;         // second interrupt-control register. W link. R msg
    CardRegisterRef TimerCtl;        // timer control register. W link. R eng, msg
    CardRegisterRef Counter0;        // timer counter 0. W link. R eng, msg
    CardRegisterRef Counter1;        // timer counter 1. W link. R eng, msg
    CardRegisterRef Counter2;        // timer counter 2. W link. R eng, msg
    std::int32_t Dio24Space;         // address space of the DIO 24H board (5). W link. R settings, msg
    std::int32_t Dio48Space;         // address space of the DIO 48H board (6). W link. R settings, msg
    std::int32_t Dio24Control;       // 8255 control word of the DIO 24H board. W settings. R start-up, msg
    std::int32_t Dio48ControlA;      // control word, first port group of the DIO 48H. W settings. R start-up, msg
    std::int32_t Dio48ControlB;      // control word, second port group. W settings. R start-up, msg
    std::int32_t IntCtlAOn;          // value enabling the interrupt in IntCtlA. W link. R msg
    std::int32_t IntCtlAOff;         // value disabling it. W link. R msg
    std::int32_t IntCtlBOn;          // clock-select bits | 0x21. W link. R msg
    std::int32_t IntCtlBOff;         // clock-select bits | 0x20. W link. R msg
    std::int32_t TickClock;          // step timer clock in Hz. W start-up. R everyone
    std::int32_t DemoMode;           // no card. W start-up. R settings, link, job, ui, eng, msg
    std::uint8_t Reserved9906[38];

    // Timers.
    std::uint16_t TimerWork;          // timer output for the current speed (aka PulseWidth). W eng. R eng
    std::uint16_t TimerOutputValue;   // output timer value; command record 16 (aka PulseBase). W start-up, ui, eng. R ui, eng [lock]
    std::uint16_t Counter0Divisor;    // value loaded into counter 0 (message 12). W ui, eng. R eng, msg [lock]
    std::int32_t FeedTimerLow;        // timer output at the low feed (aka PulseMin). W start-up. R eng
    std::int32_t FeedTimerHigh;       // timer output at the high feed (aka PulseMax). W start-up. R eng
    std::int32_t FeedTimerSlope;      // slope x 256 (aka PulseSlope). W start-up. R eng
    std::int32_t FeedTimerOffset;     // intercept x 256 (aka PulseOffset). W start-up. R eng
    std::int32_t FeedTimerState;      // timer output follows the feed (aka PulseFollowsFeed). W eng. R ui, eng
    std::int32_t FeedTimerEnabled;    // feed-following timer output configured (aka PulseTimerEnabled). W settings. R start-up, link, job, ui, eng
    std::int32_t TimerOutputFlag;     // value handed to the spindle slider, -1 none. W settings, ui, eng. R ui [lock]
    std::int32_t TimerSequence;       // read-back sequence 1 latch, 2 reload, 0 done (aka BurstState). W settings, eng. R ui, eng
    std::uint16_t TimerOutputScaled;  // timer value x 0.07575 (aka BurstCount, other meaning). W settings, ui. R eng
    std::int32_t FeedLowSteps;        // low feed in steps per second (aka PulseMinSpeed). W start-up. R eng
    std::int32_t FeedHighSteps;       // high feed in steps per second. W start-up. R nobody
    std::int32_t TimerOutputDone;     // record-driven timer output on (aka PulsesOn). W eng. R ui
    std::int32_t TimerClockMode;      // step timer mode word (aka StepTimerMode). W settings. R start-up, settings, link, ui, msg
    std::int32_t TimerBaseHz;         // 10000, 25000 or 4,000,000 (aka PulseClock). W start-up. R ui, eng
    std::int32_t TimerUpdateTicks;    // 200. W start-up. R ui
    std::uint16_t TimerReloadCounter;  // counter reloaded (aka PulseCounterSel). W msg (11). R eng
    std::int32_t TimerStopControl;    // control word stopping the timer output (aka PulseStopWord). W msg. R eng, msg
    std::int32_t TimerStartControl;   // control word before the reload (aka PulseStartWord). W msg. R eng
    std::int32_t TimerReloadLow;      // first count byte (aka PulseCountLow). W msg. R eng
    std::int32_t TimerReloadHigh;     // second count byte (aka PulseCountHigh). W msg. R eng

    // Bitmap raster engraving and laser power.
    char RasterFileName[256];            // bitmap file being engraved. W job. R job
    std::int32_t RasterBufferFull[2];    // row buffer 0/1 holds a row (aka RasterSlotBusy). W link, job, eng. R job [lock]
    std::int32_t RasterWordA;            // set-up word of the engraving job. W job. R nobody
    std::int32_t RasterLastByte;         // last byte index of an image row (aka RasterPixelMax). W job. R job, eng
    std::uint8_t RasterLastBitMask;      // mask of the last pixel in that byte. W job. R job
    std::uint8_t RasterLastBitMaskLess;  // RasterLastBitMask - 1, or 0. W job. R job
    std::int32_t RasterPixelsPerStep;    // image pixels per raster-axis step, 16.16. W job. R link
    std::int32_t RasterRunUp;            // signed run-up of a row in steps (aka RasterOrigin elsewhere: not 10324). W job. R job, eng
    std::int32_t RasterActive;           // a raster job runs. W job. R job
    std::int32_t RasterAxis;             // axis the raster runs along. W job. R job, eng
    std::int32_t RasterWordC;            // larger of overscan and |RasterRunUp|. W job. R nobody
    std::int32_t PowerTableLast;         // highest power table index (aka RasterLast). W job. R link, eng
    std::int32_t RasterOrigin;           // raster-axis position of power table entry 0 (aka RasterStart). W job. R eng
    float UnitsPerMetre;                 // 39.37008 inch, 100 cm, 1000 mm. W start-up, job. R job, ui
    std::int32_t RasterMode;             // the card runs in raster mode (not the record's RasterMode). W job. R job, ui
    std::int32_t RasterKind;             // raster kind 1 or 2 (aka RasterBitmap). W job. R link, job, ui, eng
    std::int32_t RasterLevelTable[256];  // laser power word per grey level (aka GreyPower). W job, ui. R job, ui, eng
    std::uint8_t RasterFileHeader[14];   // bitmap file header as read. W job. R job
    std::uint8_t RasterInfoHeader[44];   // bitmap information header and first palette entry. W job. R job
    std::uint16_t RasterPulseTicks;      // laser-on ticks per burnt pixel, kind 1 (aka BitmapPulseTicks). W job. R eng
    std::int32_t PowerTableOrder;        // 0/1 fill from the first entry, else from the last. W job. R link
    std::int32_t RasterInvert;           // which pixel bit burns, kind 1 (aka BitmapInvert). W job. R job, eng
    std::int32_t LaserPowerWord;         // laser power word in force (aka PowerId). W start-up, ui, eng. R eng [lock]
    std::int32_t LaserPowerOn;           // queued records carrying a power word: job counts up, engine down (aka PowerIdPending). W start-up, job, eng. R job, ui [lock]

    // Probe and tool changers.
    std::uint8_t ProbeArmed;         // a probing command watches the probe (aka ProbeEnabled). W job. R job, ui, eng
    std::uint8_t ProbeInput;         // input slot of the probe, 0-based. W settings. R eng
    std::uint8_t ProbeReleased;      // release position latched (aka ProbeReleaseLatched). W job, eng. R job, eng [atomic]
    std::uint8_t ProbeTripped;       // trip position latched (aka ProbeTripLatched). W job, eng. R job, eng [atomic]
    std::int32_t ProbeTripA;         // axis 0 at trip (aka ProbeTripPos[0]). W eng. R job
    std::int32_t ProbeTripB;         // axis 1 at trip. W eng. R job
    std::int32_t ProbeTripAxis;      // ProbeAxis at trip. W eng. R job
    std::int32_t ProbeReleaseA;      // axis 0 at release (aka ProbeReleasePos[0]). W eng. R nobody
    std::int32_t ProbeReleaseB;      // axis 1 at release. W eng. R nobody
    std::int32_t ProbeReleaseAxis;   // ProbeAxis at release. W eng. R job
    std::int32_t ProbeAxis;          // third latched axis (aka ProbeThirdAxis). W settings, job. R job, eng
    std::uint8_t Reserved11472[1];
    std::int32_t ProbeReadLimit;     // most probe reads per tick (aka ProbeMaxReads). W settings. R eng
    std::int32_t ProbeDebounce;      // consistent reads needed. W settings. R eng
    std::int32_t ToolReached[2];     // tool reached by changer 0/1. W settings, job, eng. R settings, job, ui, workers [lock]
    std::int32_t ToolOffsetReached[2];  // tool offset index reached by changer 0/1. W eng. R job

    // Serial D/A, input actions, timed and frequency outputs.
    std::uint16_t DacClockDelay;     // serial D/A clock delay. W start-up. R eng
    std::uint16_t DacMode;           // spindle D/A mode, 1 serial (aka SerialWordEnabled). W start-up. R eng
    std::uint16_t DacSendState;      // 1 value pending, 2 sending, 0 done (aka SerialWordState). W job, eng. R job, eng [lock]
    std::int32_t DacValue;           // 16-bit value to shift out (aka SerialWordValue). W job, eng. R eng [lock]
    std::int32_t DacClockBit;        // output bit 0x10000 (aka SerialClockBits). W start-up. R eng
    std::int32_t DacDataBit;         // output bit 0x20000 (aka SerialDataBits). W start-up. R eng
    std::int32_t DacLatchBit;        // output bit 0x8000000 (aka SerialEndBits). W start-up. R start-up, eng
    std::int32_t DacLatchMask;       // DacLatchBit | 0x4000000 (aka SerialSelectBits). W start-up. R eng
    std::int32_t DacShiftImage;      // engine work word (aka SerialShiftWord). W eng. R eng
    std::int32_t InputStopRequest;   // 1 stop now, 2 at the next move, 3 pause; -1 handled (aka MotionRequest). W job, ui, workers, eng. R job, workers, eng [lock]
    std::int32_t InputPauseDone;     // the engine paused for an input (aka InputPauseNotice). W workers, eng. R workers [lock]
    std::int32_t TimerOutputMode;    // timed output mode 0-10, message 15. W settings. R start-up, settings, ui, msg
    std::int32_t TimerOutputArgA;    // its first argument (aka ChangeOutput). W settings. R msg
    std::int32_t TimerOutputArgB;    // its second argument (aka ChangeOutputPort). W settings, msg. R msg
    std::int32_t TogglePeriod;       // toggled output period in ms. W settings. R settings, workers
    std::int32_t ToggleState;        // level the toggled output takes next (aka ChangeOutputOff). W settings, workers. R workers, eng [lock]
    std::int32_t ToggleRequest;      // set after each flip, cleared by the engine (aka ChangeRequest). W settings, workers, eng. R eng [lock]
    std::uint8_t EngineIdle;         // output mask pair in force: bit 0 idle, bit 1 run (aka OutputMaskState). W settings, eng. R eng
    std::uint16_t OutputFreqDivisor;  // 4,000,000 / frequency (aka TimerOutputDivisor). W settings. R eng
    std::int32_t OutputFreqBit;      // bit set one tick per scanner sync step (aka ScanTriggerBits). W settings. R eng

    // Laser scanner.
    std::int32_t ScannerPresent;        // LASERSCAN= option present. W settings. R start-up, settings, job, ui
    std::int32_t ScannerStepIncrement;  // 16.16 added to ScannerSync per tick (aka ScanTriggerStep). W job. R eng
    std::int32_t ScannerSync;           // 16.16 sync accumulator (aka ScanTriggerAccum). W job, eng. R job, eng [lock]
    std::int32_t ScannerWindowStart;    // window start in steps (aka ScanWindowLow). W job. R job, eng
    std::int32_t ScannerWindowEnd;      // window end in steps (aka ScanWindowHigh). W job. R job, eng
    std::int32_t ScannerAxis;           // axis the sync watches (aka ScanAxis). W job. R job, eng

    // Height axis.
    std::int32_t HeightAxis;            // axis moved by height control, -1 none. W settings, ui, job. R settings, job, ui, workers, eng
    std::int32_t HeightTargetValid;     // HeightTarget holds a target (aka HeightJogActive). W settings, job. R eng [lock]
    std::int32_t HeightTarget;          // height axis target in steps. W settings, job. R eng [lock]
    std::int32_t HeightHold;            // height move enabled (aka HeightFollowOn). W settings, job. R job, eng
    std::int32_t HeightSpeedGate;       // 1 when the running record lets the height axis move (aka HeightFollowAllowed). W settings, eng. R eng
    std::uint16_t HeightSpeedDivisor;   // height step period (aka HeightStepPeriod). W settings, job, ui, workers. R eng
    std::uint16_t HeightSubUsed;        // tick period taken by height steps (aka HeightMoveUsed). W eng. R eng
    std::uint16_t HeightSubPeriod;      // TimerDivisor of that tick (aka HeightMoveTotal). W eng. R eng
    std::int32_t HeightSubActive;       // several height steps in this tick (aka HeightMoveActive). W eng. R eng
    std::int32_t HeightSubDirection;    // +1 or -1 (aka HeightMoveDir). W eng. R eng

    // Frequency counters, frequency and PWM outputs.
    std::int32_t FreqCountersEnabled;   // frequency counter option, message 13. W settings. R start-up, settings, link, msg
    std::int32_t FreqCount0;            // counter read-back 0, message 14 (aka FreqTimebase). W msg. R workers, msg
    std::int32_t FreqCount1;            // counter read-back 1 (aka FreqCount). W msg. R workers
    std::int32_t FreqOutputEnabled;     // frequency output on counter 2. W settings. R start-up, job, ui, msg
    std::uint16_t FreqOutputDivisor;    // 4,000,000 / frequency, messages 28/29. W start-up, settings, job, ui. R msg
    std::int32_t PwmOutputEnabled;      // PWM output, messages 30/31 (aka PwmEnabled). W settings. R start-up, job, link, ui, msg
    std::uint16_t PwmFullScale;         // PWM full scale (aka PwmPeriod). W settings. R job, msg
    std::uint16_t PwmValue;             // PWM value (aka PwmDuty). W job. R msg

    // Knife axis.
    std::int32_t KnifeAxis;             // tangential knife axis, -1 none. W settings, job. R job, eng
    std::int32_t KnifeStepsPerTurn;     // knife steps per turn (aka KnifeWrapSteps). W settings, job. R eng
    std::uint16_t KnifeSpeedDivisor;    // step period of knife moves (aka KnifeStepPeriod). W settings, job. R eng
    std::uint16_t KnifeSubUsed;         // as HeightSubUsed (aka KnifeMoveUsed). W eng. R eng
    std::uint16_t KnifeSubPeriod;       // as HeightSubPeriod (aka KnifeMoveTotal). W eng. R eng
    std::int32_t KnifeSubActive;        // as HeightSubActive, toward the record's KnifeTarget (aka KnifeMoveActive). W eng. R eng
    std::int32_t KnifeSubDirection;     // +1 or -1 (aka KnifeMoveDir). W eng. R eng

    // A/D converter.
    std::int32_t AdInputEnabled;        // card A/D option. W settings. R settings, ui, workers
    std::int32_t AdHandshake;           // 1 request, 2 convert bit cleared, 3 read, 4 captured. W ui, workers, eng. R ui, workers, eng [atomic]
    std::int32_t AdRaw;                 // status word captured by the engine (aka AdStatus). W workers, eng. R ui, workers
    std::int32_t AdValue;               // 12-bit A/D value. W workers. R workers
    std::uint8_t Reserved11688[4];
    std::uint16_t AdClockDivisor;       // TickClock / 500. W settings. R nobody

    // Card answers (card command 253), written by the engine and read by the screen.
    std::uint8_t CardAnswer0[10];       // answer bits 0-79; bit 0 the buffer-empty answer. R job
    char CardVersionText[10];           // "PIC" and the firmware version. R start-up, ui
    std::uint32_t CardPnrCount;         // answer 2. R ui
    std::uint32_t CardPlsCount;         // answer 3. R ui
    std::uint32_t CardPlsRecord;        // answer 4. R ui
    std::uint16_t CardPbufMax;          // answer 5. R ui
    std::uint16_t CardPbufBusy;         // answer 6. R ui
    std::uint16_t CardStepsPerInt;      // answer 7. R ui
    std::uint16_t CardLostSteps[6];     // answers 8-13: lost steps of axes 0-5. R ui
    std::uint8_t CardCrc;               // answer 14. R ui
    std::uint8_t CardAnswerState[15];   // answer n complete when 1 (aka CardAnswerSlots). W job, eng. R ui, eng [atomic]

    // Card command mailbox (filled right before message 17) and card words.
    std::uint8_t CardCommandCode;       // W link. R msg
    std::uint8_t CardCommandMode;       // 0 no value, 1 one value byte, 2+ value and extra byte. W link. R msg
    std::uint16_t CardCommandValue;     // W link. R msg
    std::uint8_t CardCommandExtra;      // W link. R msg
    std::int32_t LoopsPerInterrupt;     // card loops per interrupt. W settings, job, eng (command record 10). R eng [lock]
    std::int32_t AuxStepMode;           // HOLDDIR= 0 or 1 (aka DirChangeGap). W settings. R settings, eng
    std::int32_t CardFirmwareVersion;   // number after "PIC" in the identify answer. W start-up. R start-up
    std::int32_t FastClock;             // the identify answer has Q at its eighth character. W msg (16). R job
};

#pragma pack(pop)

#include "data/shared/shared_block_offsets.h"
