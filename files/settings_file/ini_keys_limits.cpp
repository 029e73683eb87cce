// The limit and homing keys: soft limits and boundaries, soft-limit options, table
// extents, the card's limit-switch words and the homing sequence.
#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstdint>

#include "files/settings_file/ini_key_values.h"
#include "files/settings_file/ini_keys.h"
#include "files/settings_file/ini_letter_list.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_motion.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"

namespace {

// Turns limit and homing settings lines into globals or fields of the shared driver block. A
// handler takes the number or letter list parsed by the reader, clamps or checks it where a range
// matters, and stores it; reader.Refuse() marks a line whose values are rejected. Handlers that
// write the block ask IniBlock for it first and store nothing when it is null. Many letter keys
// pass the current setting as the fallback, so an omitted letter keeps it, while the low and high
// limit keys hand on app::kUnsetFloat for an omitted axis. Homing moves are appended in line
// order.
constexpr unsigned kMaxLimitDebounce = 30;

// The axis values of an argument list over the axis letters, 1e8 where not given.
void AxisValues(const IniArguments& args, float (&values)[app::kMaxAxes]) {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        values[axis] = args.Float(g_AxisLetters[axis], app::kUnsetFloat);
    }
}

// Each axis given in the value replaces its entry of `to`.
void TakeGivenAxes(MachineIniReader& reader, float (&to)[app::kMaxAxes]) {
    const IniArguments args(reader, g_AxisLetters);
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        to[axis] = args.Float(g_AxisLetters[axis], to[axis]);
    }
}

// Reads values for the whole axis list but hands the setter only the first motion::kLimitAxes of
// them, because the setters take a reference to an array of exactly that size. The line is marked
// as recognised here, so the four callers need only supply the setter.
template <class Setter>
void SixLimits(MachineIniReader& reader, Setter setter) {
    const IniArguments args(reader, g_AxisLetters);
    float values[app::kMaxAxes];
    AxisValues(args, values);
    float six[motion::kLimitAxes];
    std::copy(values, values + motion::kLimitAxes, six);
    setter(six);
    reader.recognised = true;
}

// Converts a count to 2 * n - 2 after raising it to the minimum: 50 with minimum 10 gives 98,
// while 3 gives 18. The arithmetic is 64-bit because doubling a large int would overflow. A
// minimum of at least 1 keeps the result from going negative.
int64_t StopRamp(int ticks, int minimum) { return 2 * static_cast<int64_t>(std::max(ticks, minimum)) - 2; }

void StoreStopRamp(MachineIniReader& reader, int minimum, bool fast) {
    AppDriverSharedMemory* block = IniBlock(reader);
    if (block == nullptr) return;
    // A count of INT32_MAX gives 4294967292 from StopRamp, so it is capped before the narrowing
    // cast.
    const auto ticks = static_cast<int32_t>(std::min<int64_t>(StopRamp(reader.intValue, minimum),
                                                             INT32_MAX));
    if (fast) {
        Store(block, shm::StopDecelTicksFast, ticks);
    } else {
        Store(block, shm::StopDecelTicks, ticks);
    }
}

}  // namespace

void IniLoLim(MachineIniReader& reader) {
    SixLimits(reader, [](const float (&v)[motion::kLimitAxes]) { SetSoftLimitLow(v); });
}

void IniHiLim(MachineIniReader& reader) {
    SixLimits(reader, [](const float (&v)[motion::kLimitAxes]) { SetSoftLimitHigh(v); });
}

void IniLoBound(MachineIniReader& reader) {
    SixLimits(reader, [](const float (&v)[motion::kLimitAxes]) { SetBoundaryLow(1, v); });
}

void IniHiBound(MachineIniReader& reader) {
    SixLimits(reader, [](const float (&v)[motion::kLimitAxes]) { SetBoundaryHigh(1, v); });
}

// Accepts two forms. A value starting with a letter is a letter list, such as "T1 S1"; any other
// value is taken as the plain mode number.
void IniSoftLim(MachineIniReader& reader) {
    const char* value = reader.value;
    while (*value == ' ') ++value;
    // The cast matters: std::isalpha has undefined behaviour for a negative char, which a byte
    // above 127 can be.
    if (!std::isalpha(static_cast<unsigned char>(*value))) {
        g_SoftLimitMode = reader.intValue;
        return;
    }
    ParseLetterValues(value);
    if (LetterGiven('T')) g_SoftLimitMode = LetterInt('T');
    if (LetterGiven('S')) g_SoftLimitInPreview = LetterInt('S');
    if (LetterGiven('M')) g_SoftLimitScreenMode = LetterInt('M');
    // B and V set the same option. V is read last, so it wins when both are given.
    if (LetterGiven('B')) g_SoftLimitOption = LetterInt('B');
    if (LetterGiven('V')) g_SoftLimitOption = LetterInt('V');
    // The test is on the stored mode, not on the letter, so it also runs when T is absent. A mode
    // outside 0 to 2 becomes 0, whereas a bad screen mode below becomes 1.
    if (g_SoftLimitMode < 0 || g_SoftLimitMode > 2) {
        g_SoftLimitMode = 0;
        reader.Refuse();
    }
    if (g_SoftLimitScreenMode < 0 || g_SoftLimitScreenMode > 2) {
        g_SoftLimitScreenMode = 1;
        reader.Refuse();
    }
}

// W and H are the far edges, not sizes: the extents are stored as X, W, Y, H and compared
// pairwise. X100 W50 is therefore rejected, as 100 is not below 50.
void IniTable(MachineIniReader& reader) {
    const IniArguments args(reader, "XYWHBZI");
    // Refusing does not end the handler: the letters that were given are still applied, and the
    // missing ones keep their current values.
    if (!args.Has('X') || !args.Has('Y') || !args.Has('W') || !args.Has('H')) reader.Refuse();
    g_TableExtents[0] = args.Float('X', g_TableExtents[0]);
    g_TableExtents[1] = args.Float('W', g_TableExtents[1]);
    g_TableExtents[2] = args.Float('Y', g_TableExtents[2]);
    g_TableExtents[3] = args.Float('H', g_TableExtents[3]);
    g_TableMargin = args.Float('B', g_TableMargin);
    if (args.Has('Z')) g_ViewExtentsMode = std::clamp(args.Int('Z', 0), 0, 2);
    g_GraphicsEnabled = args.Int('I', g_GraphicsEnabled);
    if (g_TableExtents[0] >= g_TableExtents[1] || g_TableExtents[2] >= g_TableExtents[3] ||
        g_TableMargin < 0.0f) {
        g_TableExtents[0] = g_TableExtents[2] = 0.0f;
        g_TableExtents[1] = g_TableExtents[3] = app::kFallbackTableSize;
        g_TableMargin = app::kFallbackTableMargin;
        reader.Refuse();
    }
}

void IniLimCnt(MachineIniReader& reader) {
    if (AppDriverSharedMemory* block = IniBlock(reader)) {
        // The unsigned cast lets one upper bound cover both ends: -1 becomes a huge number and is
        // stored as 30, just as 500 is.
        const auto count = static_cast<unsigned>(reader.intValue);
        Store(block, shm::LimitDebounceDefault,
              static_cast<int32_t>(std::min(count, kMaxLimitDebounce)));
    }
}

// With the minimum of 10 the smallest value stored is 18; IniEscStep uses a minimum of 1, which
// allows 0.
void IniLimStep(MachineIniReader& reader) { StoreStopRamp(reader, 10, false); }

void IniEscStep(MachineIniReader& reader) { StoreStopRamp(reader, 1, true); }

void IniLimMode(MachineIniReader& reader) {
    if (AppDriverSharedMemory* block = IniBlock(reader)) {
        Store(block, shm::LimitOptions, reader.intValue);
    }
}

void IniLimBuf(MachineIniReader& reader) {
    const IniArguments args(reader, "SF");
    g_DefaultSlowLoops = args.Int('S', g_DefaultSlowLoops);
    g_SlowLoopsAlt = args.Int('F', g_SlowLoopsAlt);
}

// Fills the next free homing phase, so each accepted line adds one move and the order of lines is
// the order of phases. Once the table is full, further lines are refused before anything is
// indexed.
void IniG28Move(MachineIniReader& reader) {
    if (g_HomePhaseCount >= app::kHomePhaseCount) return reader.Refuse();
    HomePhase& phase = g_HomePhases[g_HomePhaseCount];
    {
        const IniArguments axes(reader, g_AxisLetters);
        // Axes not named in the line get app::kUnsetFloat, which keeps them distinct from an axis
        // given as 0.
        AxisValues(axes, phase.target);
    }
    const IniArguments rest(reader, "MDFTLRAS");
    phase.m = rest.Int('M', phase.m);
    phase.d = rest.Float('D', phase.d);
    phase.f = rest.Float('F', phase.f);
    phase.t = rest.Float('T', phase.t);
    phase.l = rest.Float('L', phase.l);
    phase.r = rest.Float('R', phase.r);
    // Only the presence of A or S counts, so S0 sets the flag as well.
    if (rest.Has('A') || rest.Has('S')) phase.flag = 1;
    ++g_HomePhaseCount;
}

void IniG28AltMove(MachineIniReader& reader) { TakeGivenAxes(reader, g_HomeAltMove); }

void IniG28Coord(MachineIniReader& reader) { TakeGivenAxes(reader, g_HomeCoordinates); }

void IniG28Check(MachineIniReader& reader) { g_HomeCheck = reader.intValue; }

void IniG28CheckTol(MachineIniReader& reader) { TakeGivenAxes(reader, g_HomeCheckTolerance); }

void IniG28LimCnt(MachineIniReader& reader) { g_HomeLimitCount = reader.intValue; }

void IniG28Req(MachineIniReader& reader) {
    const IniArguments args(reader, "IT");
    if (args.Has('I')) std::fill(std::begin(g_HomingPending), std::end(g_HomingPending), args.Int('I', 0));
    g_HomingRequired = args.Int('T', g_HomingRequired);
}
