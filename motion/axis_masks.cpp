// Axis defaults and the combined masks of the card.
#include "motion/axis_masks.h"

#include <cmath>
#include <cstdint>

#include "data/state/machine_busy.h"
#include "data/settings/settings_axes.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Turns per-axis and per-motor settings in the shared block into the combined words that cover all
// axes at once. SetDefaultAxisParameters lays down neutral values first; once the settings are in,
// InitializeIoPorts folds each axis's step and direction bits, then derives the limit inputs, the
// debounce, the timer and the scales. The order matters, because the later steps read masks that
// the folding has just written. DeriveInputMasks can also run alone, and then works from the limit
// masks already in the block.
constexpr int kDefaultCornerSpeed = 50;
constexpr double kVectorScale = 16777216.0;  // 2^24
constexpr int32_t kIdleStepRate = 20;
constexpr int32_t kReserved916 = 0xFFFF;

using Block = AppDriverSharedMemory;

void FoldSingleMotor(Block* b, int axis, int32_t& stepInvert, int32_t& dirInvert) {
    // Clearing the step mask first means an absent axis adds no bits to the step inversion word
    // below.
    if (Load(b, shm::AxisPresent, axis) == 0) Store(b, shm::AxisStepMask, axis, 0);
    if (Load(b, shm::AxisStepActiveHigh, axis) == 0) stepInvert |= Load(b, shm::AxisStepMask, axis);
    if (Load(b, shm::AxisDirInvert, axis) != 0) dirInvert |= Load(b, shm::AxisDirMask, axis);
}

void FoldDualMotor(Block* b, int axis, int32_t& stepInvert, int32_t& dirInvert) {
    // The motor masks are cleared before they are read, so an absent axis yields zero for its
    // combined step mask and its share of the step inversion.
    if (Load(b, shm::AxisPresent, axis) == 0) {
        Store(b, shm::Motor1StepMask, axis, 0);
        Store(b, shm::Motor2StepMask, axis, 0);
        Store(b, shm::AxisStepMask, axis, 0);
    }
    const int32_t step1 = Load(b, shm::Motor1StepMask, axis);
    const int32_t step2 = Load(b, shm::Motor2StepMask, axis);
    const int32_t dir1 = Load(b, shm::Motor1DirMask, axis);
    const int32_t dir2 = Load(b, shm::Motor2DirMask, axis);
    // One axis mask drives both motors: step bits 0x04 and 0x10 give 0x14. Inversion stays per
    // motor, so if only the first is active-low, just 0x04 goes into stepInvert.
    Store(b, shm::AxisStepMask, axis, step1 | step2);
    Store(b, shm::AxisDirMask, axis, dir1 | dir2);
    if (Load(b, shm::Motor1StepActiveHigh, axis) == 0) stepInvert |= step1;
    if (Load(b, shm::Motor2StepActiveHigh, axis) == 0) stepInvert |= step2;
    if (Load(b, shm::Motor1DirInvert, axis) != 0) dirInvert |= dir1;
    if (Load(b, shm::Motor2DirInvert, axis) != 0) dirInvert |= dir2;
    // With separate limits, the axis masks are rebuilt from both motors' switches, so either
    // motor's switch counts for the whole axis. Otherwise the axis limit masks stay as the
    // settings left them.
    if (Load(b, shm::AxisSeparateLimits, axis) != 0) {
        const int32_t low = Load(b, shm::Motor1LowLimitMask, axis) | Load(b, shm::Motor2LowLimitMask, axis);
        const int32_t high =
            Load(b, shm::Motor1HighLimitMask, axis) | Load(b, shm::Motor2HighLimitMask, axis);
        Store(b, shm::LowLimitMask, axis, low);
        Store(b, shm::LowLimitMaskBase, axis, low);
        Store(b, shm::HighLimitMask, axis, high);
        Store(b, shm::HighLimitMaskBase, axis, high);
    }
}

void SetDebounce(Block* b) {
    Store(b, shm::LimitDebounceOn, 0);
    // The default is raised to at least 1 before the loop hands it to axes without a count of
    // their own.
    if (Load(b, shm::LimitDebounceDefault) == 0) Store(b, shm::LimitDebounceDefault, 1);
    bool any = false;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        if (Load(b, shm::LimitDebounce, axis) == 0) {
            Store(b, shm::LimitDebounce, axis, Load(b, shm::LimitDebounceDefault));
        }
        any = any || Load(b, shm::LimitDebounce, axis) > 1;
    }
    // A count of 1 needs no debouncing. With the default and all axis counts at 0, each becomes 1
    // and the flag stays off; a single axis at 2 turns it on for the card.
    if (any) Store(b, shm::LimitDebounceOn, 1);
}

void SetTimerAndScales(Block* b) {
    // The division is unsigned, so a clock value with its top bit set does not give a negative
    // divisor.
    const auto idle = static_cast<int32_t>(static_cast<uint32_t>(Load(b, shm::TickClock)) /
                                           kIdleStepRate);
    Store(b, shm::IdleTimerDivisor, idle);
    // Only the low 16 bits fit here. A clock of 1,000,000 gives 50,000, which fits; a quotient
    // above 65,535 survives whole only in IdleTimerDivisor.
    Store(b, shm::TimerDivisor, static_cast<uint16_t>(idle & 0xFFFF));
    Store(b, shm::Reserved904, 0);
    for (int i = 0; i < 3; ++i) Store(b, shm::Reserved9328, i, 0);
    Store(b, shm::Reserved916, kReserved916);
    const double sa = g_StepsPerUnit[0];
    const double sb = g_StepsPerUnit[1];
    // Both axes need a positive scale to avoid dividing by zero; otherwise the three stored scales
    // keep their earlier values.
    if (sa > 0.0 && sb > 0.0) {
        // The length of one step as a fixed-point number with 24 fraction bits, truncated. At 100
        // steps per unit on both axes, A and B are each 167772, and AB, the diagonal of one step
        // on both, is 237265.
        Store(b, shm::StepScaleA, static_cast<int32_t>(kVectorScale / sa));
        Store(b, shm::StepScaleB, static_cast<int32_t>(kVectorScale / sb));
        Store(b, shm::StepScaleAB,
              static_cast<int32_t>(kVectorScale * std::sqrt(1.0 / (sa * sa) + 1.0 / (sb * sb))));
    }
    Store(b, shm::StepMaskAB, Load(b, shm::AxisStepMask, 0) | Load(b, shm::AxisStepMask, 1));
}

// Adds the whole mask to `word` when any of its bits is already in it.
bool SpreadActive(int32_t mask, int32_t& word) {
    // With mask 0x06 and word 0x02 the word becomes 0x06. A zero mask returns false, so a side
    // with no limit input is not counted as active.
    if ((mask & word) == 0) return false;
    word |= mask;
    return true;
}

}  // namespace

void SetDefaultAxisParameters() {
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        g_AxisCornerSpeedBase[axis] = g_AxisCornerSpeed[axis] = kDefaultCornerSpeed;
        g_CornerFactorBase[axis] = g_CornerFactor[axis] = 1.0f;
        g_AxisKinds[axis] = axis == 0   ? app::kAxisKindFirstLinear
                            : axis == 1 ? app::kAxisKindSecondLinear
                                        : app::kAxisKindVertical;
    }
    Block* b = g_SharedMemory;
    // The per-axis globals above are set even without a shared block; only the card's values are
    // skipped.
    if (b == nullptr) return;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        Store(b, shm::AxisStepActiveHigh, axis, 0);
        Store(b, shm::HighLimitMask, axis, 0);
        Store(b, shm::LowLimitMask, axis, 0);
        Store(b, shm::HighLimitMaskBase, axis, 0);
        Store(b, shm::LowLimitMaskBase, axis, 0);
        Store(b, shm::AxisDirMask, axis, 0);
        Store(b, shm::AxisStepMask, axis, 0);
    }
    Store(b, shm::StopDecelTicksFast, 200);
    Store(b, shm::StopDecelTicks, 20);
    Store(b, shm::StopSpeedLimit, 20);
}

void InitializeIoPorts() {
    Block* b = g_SharedMemory;
    if (b == nullptr) return;
    int32_t stepInvert = 0;
    int32_t dirInvert = 0;
    for (int axis = 0; axis < GetAxisCount(); ++axis) {
        if (Load(b, shm::AxisDualMotor, axis) == 0) {
            FoldSingleMotor(b, axis, stepInvert, dirInvert);
        } else {
            FoldDualMotor(b, axis, stepInvert, dirInvert);
        }
        // The base copies are taken after folding, so they hold the combined masks of a two-motor
        // axis.
        Store(b, shm::AxisStepMaskBase, axis, Load(b, shm::AxisStepMask, axis));
        Store(b, shm::AxisDirMaskBase, axis, Load(b, shm::AxisDirMask, axis));
    }
    Store(b, shm::StepInvertMask, stepInvert);
    Store(b, shm::DirInvertMask, dirInvert);
    // Must follow the loop: folding a two-motor axis with separate limits rewrites the limit masks
    // that are gathered here.
    DeriveInputMasks();
    SetDebounce(b);
    SetTimerAndScales(b);
}

void DeriveInputMasks() {
    Block* b = g_SharedMemory;
    if (b == nullptr) return;
    int32_t invert = 0;
    int32_t enable = 0;
    const int axisCount = GetAxisCount();
    for (int axis = 0; axis < axisCount; ++axis) {
        const struct {
            int32_t mask;
            uint8_t activeHigh;
        } switches[] = {
            {Load(b, shm::Motor1LowLimitMask, axis), Load(b, shm::LowLimitActiveHigh, axis)},
            {Load(b, shm::Motor1HighLimitMask, axis), Load(b, shm::HighLimitActiveHigh, axis)},
            {Load(b, shm::Motor2LowLimitMask, axis), Load(b, shm::Motor2LowActiveHigh, axis)},
            {Load(b, shm::Motor2HighLimitMask, axis), Load(b, shm::Motor2HighActiveHigh, axis)},
        };
        for (const auto& s : switches) {
            // Polarity is judged per switch, so a two-motor axis can mix active-high and
            // active-low inputs. An unassigned switch has a zero mask and is passed over.
            if (s.mask != 0 && s.activeHigh == 0) invert |= s.mask;
        }
        Store(b, shm::LowLimitDebounceCount, axis, 0);
        Store(b, shm::HighLimitDebounceCount, axis, 0);
        enable |= Load(b, shm::LowLimitMask, axis) | Load(b, shm::HighLimitMask, axis);
        Store(b, shm::LowLimitMaskStart, axis, Load(b, shm::LowLimitMask, axis));
        Store(b, shm::HighLimitMaskStart, axis, Load(b, shm::HighLimitMask, axis));
    }
    Store(b, shm::InputInvertMask, invert);
    Store(b, shm::InputEnableMask, enable);
    Store(b, shm::InputMaskAll, static_cast<int32_t>(0xFFFFFFFF));
    // Bits of inputs that are no longer limits are dropped from the carried-over state before it
    // is spread across the axis masks.
    int32_t debounced = Load(b, shm::LimitInputsDebounced) & enable;
    int32_t previous = Load(b, shm::LimitInputsPrev) & enable;
    for (int axis = 0; axis < app::kMaxAxes; ++axis) {
        const int32_t low = Load(b, shm::LowLimitMask, axis);
        const int32_t high = Load(b, shm::HighLimitMask, axis);
        // A limit that is already active gets count 1 in place of the 0 stored above. Spreading
        // marks the axis's whole mask, so one motor's switch stands for both.
        if (SpreadActive(low, debounced)) Store(b, shm::LowLimitDebounceCount, axis, 1);
        if (SpreadActive(high, debounced)) Store(b, shm::HighLimitDebounceCount, axis, 1);
        SpreadActive(low, previous);
        SpreadActive(high, previous);
    }
    Store(b, shm::LimitInputsDebounced, debounced);
    Store(b, shm::LimitInputsPrev, previous);
    // The raw word is set equal to the debounced one, so both start from the same picture of the
    // switches.
    Store(b, shm::LimitInputs, debounced);
}
