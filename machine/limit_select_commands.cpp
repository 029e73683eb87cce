// L210, L210.1, L211, L211.1 and L212.
#include "machine/limit_select_commands.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "data/settings/settings.h"
#include "data/state/machine_busy.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "commands/axis_arguments.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/configured_limits.h"
#include "machine/homing_engine.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kAlternates = 10;
// L210.1 and L211.1 read C first, so C names the choice even on a machine with a C axis.
constexpr int kChoiceSlot = 0;
constexpr int kFirstAxisSlot = 1;
// The dwell after a switch change: the engine's new masks settle before the next move.
constexpr double kSettleDwellS = 0.1;

// The fields of the two ends of an axis.
struct LowEnd {
    static constexpr auto kShadow = shm::LowLimitMaskBase;
    static constexpr auto kSecond = shm::Motor2LowLimitMask;
    static constexpr auto kAlt = shm::Motor2LowLimitDefault;
    static constexpr auto kExtra = shm::Motor2LowLimitAlt;
    static constexpr auto kSecondLevel = shm::Motor2LowActiveHigh;
    static constexpr auto kAltLevel = shm::Motor2LowActiveHighDefault;
    static constexpr auto kExtraLevel = shm::Motor2LowActiveHighAlt;
    static constexpr int kCommand = machine::kCommandMotor2Low;
};

struct HighEnd {
    static constexpr auto kShadow = shm::HighLimitMaskBase;
    static constexpr auto kSecond = shm::Motor2HighLimitMask;
    static constexpr auto kAlt = shm::Motor2HighLimitDefault;
    static constexpr auto kExtra = shm::Motor2HighLimitAlt;
    static constexpr auto kSecondLevel = shm::Motor2HighActiveHigh;
    static constexpr auto kAltLevel = shm::Motor2HighActiveHighDefault;
    static constexpr auto kExtraLevel = shm::Motor2HighActiveHighAlt;
    static constexpr int kCommand = machine::kCommandMotor2High;
};

// The axis chosen by L210.1 or L211.1 between its stages, and its switch (-1 alternate).
int g_ChosenAxis = -1;
int g_ChosenSwitch = -1;

// The controller's fields change only on a real run: a preview pass queues no record,
// so the engine's masks would stay while the controller's moved on.
bool Acting() { return g_PreviewMode.load() == 0 && g_SharedMemory != nullptr; }

int AxisCount() {
    const int axes = GetAxisCount();
    return axes < interp::kAxisArgumentSlots ? axes : interp::kAxisArgumentSlots;
}

template <class F>
void PutSecondInForce(int axis) {
    Store(g_SharedMemory, F::kShadow, axis, Load(g_SharedMemory, F::kSecond, axis));
    QueueCommandRecord(F::kCommand, axis, 0, 0, 0, 0, DisplayWritePosition());
    QueueDwellSeconds(kSettleDwellS);
}

template <class F>
void SecondSwitchOfNamedAxes(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseAxisArguments(text, "", interp::kAxisArgumentSlots);
        return;
    }
    if (!Acting()) return;
    for (int axis = 0; axis < AxisCount(); ++axis) {
        if (Given(g_CommandValues[axis])) PutSecondInForce<F>(axis);
    }
}

// Parse stage of L210.1 and L211.1: error 23 for a choice outside 0 to 10 or no axis.
void ReadSwitchChoice(char* text) {
    g_ChosenAxis = -1;
    const std::array<char, 32> axes = AxisLetterList("");
    std::array<char, 32> letters{};
    letters[kChoiceSlot] = 'C';
    std::copy_n(axes.begin(), interp::kAxisArgumentSlots, letters.begin() + kFirstAxisSlot);
    if (ParseArguments(text, letters.data()) == nullptr) {
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return;
    }
    StoreArgumentValues(kFirstAxisSlot + interp::kAxisArgumentSlots);
    const float c = g_CommandValues[kChoiceSlot];
    const int choice = Given(c) ? IntValue(c) - 1 : -1;
    int axis = -1;
    for (int slot = 0; slot < AxisCount() && axis < 0; ++slot) {
        if (Given(g_CommandValues[kFirstAxisSlot + slot])) axis = slot;
    }
    if (choice < -1 || choice >= kAlternates || axis < 0) {
        g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    g_ChosenAxis = axis;
    g_ChosenSwitch = choice;
}

template <class F>
void ChooseSecondSwitch(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ReadSwitchChoice(text);
        return;
    }
    const int axis = g_ChosenAxis;
    if (!Acting() || axis < 0) return;
    // The engine reads the second switch and its level whenever it works out its masks.
    RunUnderInterruptLock([axis] {
        AppDriverSharedMemory* b = g_SharedMemory;
        const int k = g_ChosenSwitch;
        Store(b, F::kSecond, axis, k < 0 ? Load(b, F::kAlt, axis) : Load(b, F::kExtra, axis, k));
        Store(b, F::kSecondLevel, axis, k < 0 ? Load(b, F::kAltLevel, axis) : Load(b, F::kExtraLevel, axis, k));
    });
    PutSecondInForce<F>(axis);
}

}  // namespace

void CmdL210(char* text) { SecondSwitchOfNamedAxes<LowEnd>(text); }
void CmdL211(char* text) { SecondSwitchOfNamedAxes<HighEnd>(text); }
void CmdL210_1(char* text) { ChooseSecondSwitch<LowEnd>(text); }
void CmdL211_1(char* text) { ChooseSecondSwitch<HighEnd>(text); }

void CmdL212(char* text) {
    RequestExecuteStage();
    if (text != nullptr || !Acting()) return;
    RestoreConfiguredLimitMasks();
    QueueCommandRecord(machine::kCommandConfiguredLimits, 0, 0, 0, 0, 0, DisplayWritePosition());
    QueueDwellSeconds(kSettleDwellS);
}
