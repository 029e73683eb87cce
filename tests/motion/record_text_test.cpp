// Ring records as text: each kind prints the fields it uses, and an axis's steps are the
// ones the engine's accumulator gives over the record's ticks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "motion/record_text.h"
#include "data/shared/motion_record.h"
#include "data/shared/record_fields.h"

namespace {

using Record = std::array<std::uint8_t, sizeof(MotionRecord)>;

// A released record of `kind`, filled by `fill`; no laser power word, as the writers
// leave it.
Record Make(std::uint8_t kind, const std::function<void(void*)>& fill) {
    // Value-initialising zeroes the whole record, so a field that `fill` leaves alone reads 0,
    // which is where feedLimit=0 in the expected texts comes from.
    Record record{};
    Store(record.data(), rec::State, kRecordReleased);
    Store(record.data(), rec::Kind, kind);
    // Zeroed bytes would read as power word 0, so the absent value -1 has to be stored. `fill`
    // runs after this and may replace any of these defaults, as the probe move does with the power
    // word and the end marker with the state.
    Store(record.data(), rec::LaserPower, -1);
    fill(record.data());
    return record;
}

void MoveFields(void* r) {
    Store(r, rec::DisplayPos, 45);
    Store(r, rec::Ticks, 1500);
    // In 8.24 fixed point 1 << 24 is one whole step a tick, so 1500 ticks with direction -1 give
    // stepsX=-1500. Axis 1 keeps increment 0, and the expected text has no stepsY.
    Store(r, rec::AxisIncrement, 0, 1 << 24);
    Store(r, rec::AxisDir, 0, -1);
    // 400/1500 x 2^24 is 4473924.27, stored truncated. Over 1500 ticks that falls 400 units short
    // of 400 steps, which the accumulator's starting value makes up for.
    Store(r, rec::AxisIncrement, 2, 4473924);  // 400/1500 of a step
    Store(r, rec::AxisDir, 2, -1);
    Store(r, rec::StartSpeed, 316);
    Store(r, rec::CruiseSpeed, 9912);
    Store(r, rec::EndSpeed, 20);
    Store(r, rec::Accel, 100000);
    Store(r, rec::AccelTicks, 510);
    Store(r, rec::DecelTicks, 517);
    Store(r, rec::BaseRate, 9912);
    // Bit 8 is set on purpose: the expected text is dirBits=0x5, so only the low bits may reach
    // it.
    Store(r, rec::DirBits, 0x105);
}

TEST(RecordText, EachKindPrintsTheFieldsItUses) {
    struct Case {
        const char* what;
        Record record;
        const char* text;
    };
    const Case cases[] = {
        {"move", Make(kRecordMove, MoveFields),
         "kind=move displayPos=45 ticks=1500 stepsX=-1500 stepsZ=-400 startStepsPerS=316 cruiseStepsPerS=9912 "
         "endStepsPerS=20 accelStepsPerS2=100000 accelTicks=510 decelAtTicks=517 baseStepsPerS=9912 feedLimit=0 "
         "dirBits=0x5"},
        {"probe move with its limits, laser word and an output riding on it",
         Make(kRecordMoveToSwitches,
              [](void* r) {
                  // The shared fields come first and the extras follow. The plain move above
                  // leaves these extras at 0 or -1, and its text shows none of them.
                  MoveFields(r);
                  Store(r, rec::LimitMask, 0x30);
                  Store(r, rec::ProbeFlags, std::uint8_t{0x05});
                  Store(r, rec::LaserPower, 7);
                  // 0x22 has bits 1 and 5 set, so the text must name output1 and output5 and no
                  // other output.
                  Store(r, rec::OutputMask, 0x22);
                  Store(r, rec::OutputValues, 1, 3);
                  Store(r, rec::OutputValues, 5, 0xF0);
              }),
         "kind=moveToSwitches displayPos=45 ticks=1500 stepsX=-1500 stepsZ=-400 startStepsPerS=316 "
         "cruiseStepsPerS=9912 endStepsPerS=20 accelStepsPerS2=100000 accelTicks=510 decelAtTicks=517 "
         "baseStepsPerS=9912 feedLimit=0 dirBits=0x5 limitMask=0x30 probeFlags=0x5 laserPower=7 output1=0x3 "
         "output5=0xF0"},
        {"dwell that a stop may end",
         Make(kRecordDwell,
              [](void* r) {
                  Store(r, rec::DisplayPos, 78);
                  Store(r, rec::Ticks, 60);
                  Store(r, rec::Interruptible, std::uint8_t{1});
                  // A dwell does not print a cruise speed. Setting one shows that the kind picks
                  // the fields, not whether they hold a value.
                  Store(r, rec::CruiseSpeed, 20);
              }),
         "kind=dwell displayPos=78 ticks=60 interruptible=1"},
        {"command with its five arguments",
         Make(kRecordCommand,
              [](void* r) {
                  Store(r, rec::DisplayPos, 9);
                  Store(r, rec::Ticks, 1);
                  Store(r, rec::CommandCode, 10);
                  // The zero in the middle must still be printed, and the -1 must come out signed.
                  const std::int32_t args[5] = {50, 512, 0, 30, -1};
                  for (std::size_t i = 0; i < 5; ++i) Store(r, rec::CommandArgs, i, args[i]);
              }),
         "kind=command displayPos=9 ticks=1 commandCode=10 arg1=50 arg2=512 arg3=0 arg4=30 arg5=-1"},
        {"wait for inputs",
         Make(kRecordWaitInputs,
              [](void* r) {
                  Store(r, rec::DisplayPos, 3);
                  Store(r, rec::Ticks, 2);
                  // Bit 32 is set beside bit 0, so a mask cut to 32 bits would print 0x1 and fail.
                  Store(r, rec::WaitMask, std::int64_t{0x100000001});
                  Store(r, rec::WaitWanted, std::int64_t{1});
                  Store(r, rec::WaitMode, 2);
              }),
         "kind=waitInputs displayPos=3 ticks=2 waitMask=0x100000001 waitWanted=0x1 waitMode=0x2"},
        {"sync", Make(kRecordSync, [](void* r) { Store(r, rec::Ticks, 1); }), "kind=sync displayPos=0 ticks=1"},
        {"end marker, whatever its kind byte",
         Make(kRecordMove,
              [](void* r) {
                  // This replaces the released state set by Make. The state wins over the move
                  // kind, and the text drops the ticks as well.
                  Store(r, rec::State, kRecordEndOfJob);
                  Store(r, rec::DisplayPos, 78);
              }),
         "kind=end displayPos=78"},
        {"a kind no writer makes", Make(77, [](void*) {}), "kind=77 displayPos=0 ticks=0"},
    };
    for (const Case& c : cases) EXPECT_EQ(RecordText(c.record.data()), c.text) << c.what;
}

TEST(RecordText, AxesTakeTheCallersLettersOrTheirNumbers) {
    // The caller gives two letters, so axis 1 becomes B while axis 7 lies past them and keeps its
    // number. Four ticks at a whole step give +4, and at half a step +2.
    const Record record = Make(kRecordMove, [](void* r) {
        Store(r, rec::Ticks, 4);
        Store(r, rec::AxisIncrement, 1, 1 << 24);
        Store(r, rec::AxisDir, 1, 1);
        Store(r, rec::AxisIncrement, 7, 1 << 23);
        Store(r, rec::AxisDir, 7, 1);
    });
    const std::string text = RecordText(record.data(), "AB");
    // The spaces at both ends make this match two whole, neighbouring fields, so an idle axis
    // printed between them would fail the test.
    EXPECT_NE(text.find(" stepsB=+4 steps7=+2 "), std::string::npos) << text;
}

// The engine's accumulator starts one unit short of a step, so the first tick of every
// moving axis steps and a fraction left at the end counts as a step.
TEST(RecordText, AxisStepsAreTheOnesTheEngineGives) {
    // The expected count is (ticks x increment + 2^24 - 1) / 2^24 rounded down, then given the
    // sign of `dir`. For 5 ticks of half a step that is just under 3.5, so 3.
    struct Case {
        std::int32_t ticks;
        std::uint32_t increment;
        std::int32_t dir;
        long long steps;
    };
    const Case cases[] = {
        {2000, 1u << 24, 1, 2000},
        {5, 1u << 23, 1, 3},          // half a step a tick: ticks 1, 3 and 5 step
        {1500, 4473924, -1, -400},    // 400/1500 truncated to 8.24 still reaches 400
        {1, 1, 1, 1},                 // the smallest increment steps once, at once
        {0, 1u << 24, 1, 0},          // a record of no ticks gives no step
        {100, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const Record record = Make(kRecordMove, [&](void* r) {
            // Only axis 3 is filled. The increments are unsigned in the table and the largest is 1
            // << 24, so the cast to the signed type loses nothing.
            Store(r, rec::Ticks, c.ticks);
            Store(r, rec::AxisIncrement, 3, static_cast<std::int32_t>(c.increment));
            Store(r, rec::AxisDir, 3, c.dir);
        });
        EXPECT_EQ(RecordAxisSteps(record.data(), 3), c.steps) << c.ticks << " ticks of " << c.increment;
    }
}

}  // namespace
