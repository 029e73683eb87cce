// The serial remote control's requests on the screen's thread.
#include "devices/serial_remote_requests.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "devices/job_list_selection.h"
#include "devices/output_state.h"
#include "devices/serial_remote.h"
#include "motion/motion_queue.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/soft_limits.h"
#include "motion/state.h"

namespace {

// Carries out the remote's requests on the screen's thread. The step requests empty an accumulator
// and apply its sum, the reply requests format the current state and write it to the port, and the
// others become command lines for the screen's submit. OnSerialMpg checks the axis slot before a
// handler uses it as an index. The output states last sent are kept here, so a poll writes only
// when one has changed.
constexpr int kRemoteOutputs = 3;
constexpr float kSliderHighest = 100.0f;

std::atomic<int> g_OutputsSent[kRemoteOutputs];

// printf's text, whatever its length (the replies cut it to 17 bytes).
template <class... Args>
std::string Format(const char* format, Args... args) {
    char text[96];
    const int length = std::snprintf(text, sizeof text, format, args...);
    // snprintf returns the length it wanted, so it is held to the 95 characters the buffer can
    // carry; a negative result gives an empty text.
    return length < 0 ? std::string() : std::string(text, std::min<std::size_t>(static_cast<std::size_t>(length), sizeof text - 1));
}

float Offsets(int axis) { return g_WorkOffset[axis] + g_LocalOffset[axis]; }

// With an axis position of 10 and offsets of 2 and 1 this gives 7.
float WorkPosition(int axis) { return g_AxisPosition[axis] - Offsets(axis); }

void Jog(SerialRemoteScreen& screen, int slot) {
    // Returns before the exchange, so steps turned while the machine is busy stay in the
    // accumulator and add up.
    if (IsMachineBusy()) return;
    std::atomic<float>& word = g_RemoteSteps.jog[slot];
    const float step = word.exchange(0.0f);
    if (step == 0.0f) return;
    const float current = WorkPosition(slot);
    float target = current + step;
    int kind = motion::kLimitKindNone;
    if (step > 0.0f) {
        // The returned value is used as the furthest target in work coordinates, not as a distance
        // to go: from 9.5 with a step of 1 and a limit of 10 the target becomes 10.
        target = std::min(target, DistanceToLimit(slot, 1, kind));
        // At or past the limit no move is sent, and the steps already taken from the accumulator
        // are dropped.
        if (!(target > current)) return;
    } else {
        target = std::max(target, DistanceToLimit(slot, 0, kind));
        if (!(target < current)) return;
    }
    const char letter = g_AxisLetters[slot];
    if (letter == '\0') return;
    // The target is a position, not a step: 0.01 from 5 on an axis lettered X gives "L90 G1
    // X5.0100".
    screen.SubmitCommand(Format("L90 G1 %c%.4f", letter, static_cast<double>(target)), 1, 0);
}

void PositionReply(int slot) {
    float position = WorkPosition(slot);
    // While busy the position comes from the step counters: 5000 steps at 1000 per unit, less no
    // offsets, read 5. A zero scale is kept out of the division and leaves the first value
    // standing.
    if (IsMachineBusy() && g_SharedMemory != nullptr && g_StepsPerUnit[slot] != 0.0f) {
        std::int32_t steps[devices::kRemoteAxisSlots] = {};
        // Asks for the slots up to this one, so the slot must be below the array's four entries.
        ReadAxisPositions(steps, slot + 1);
        position = static_cast<float>(steps[slot]) / g_StepsPerUnit[slot] - Offsets(slot);
    }
    WriteRemoteReply(RemotePositionReply(slot, position));
}

void ApplyOverride() {
    // Emptied before the checks, so steps turned while the override is off are dropped and do not
    // take effect later.
    const int steps = static_cast<int>(std::lround(g_RemoteSteps.override.exchange(0.0f)));
    const int percent = g_OverridePercent.load() + steps;
    if (g_OverrideEnabled == 0 || g_OverrideSwitch == 0) return;
    // A result out of range is refused whole, not cut to the limit: at 148 with a high limit of
    // 150, three steps leave 148.
    if (percent < g_OverrideLowPercent || percent > g_OverrideHighPercent) return;
    g_OverridePercent = percent;
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::FeedOverride, FeedOverrideWord());
    g_OverrideChanged = 1;
}

void ApplySpindle(SerialRemoteScreen& screen) {
    const float steps = g_RemoteSteps.spindle.exchange(0.0f);
    float position = 0.0f;
    if (!screen.SpindleSliderPosition(position)) return;
    const float next = position + steps;
    // Refused whole as well: from 98, three steps would give 101, so the slider stays where it is.
    if (next >= 0.0f && next <= kSliderHighest) screen.MoveSpindleSlider(next);
}

void ApplyJobStep() {
    const int steps = static_cast<int>(std::lround(g_RemoteSteps.job.exchange(0.0f)));
    const int count = JobListCount();
    int index = g_JobListIndex.load();
    if (count > 0) {
        // The index stops at the ends of the list: with five jobs, three steps from index 3 give
        // 4.
        index = std::clamp(index + steps, 0, count - 1);
        g_JobListIndex = index;
    }
    // An empty list is filled here, and stepping back to the first entry reads the folder again.
    if (count == 0 || index <= 0) FillJobList(g_MpgFolder, g_MpgOptionS);
}

void RunProgramLine(SerialRemoteScreen& screen, char code) {
    static constexpr const char* kLines[] = {"G28", "G92XY", "G92Z", "G53"};
    // The code is a character and is checked before it indexes the table; '1' submits "G92XY".
    if (code < '0' || code > '3') return;
    screen.SubmitCommand(kLines[code - '0'], 1, 1);
}

void RunOutputCommand(SerialRemoteScreen& screen, std::intptr_t lParam) {
    const char output = static_cast<char>(lParam & 0xFFFF);
    const char direction = static_cast<char>((lParam >> 16) & 0xFFFF);
    // Only outputs '1' to '3' with a plain '+' or '-' reach the command text: '2' with '+' gives
    // "M11C2", with '-' "M12C2".
    if (output < '1' || output > '3' || (direction != '+' && direction != '-')) return;
    screen.SubmitCommand(std::string(direction == '+' ? "M11C" : "M12C") + output, 1, 1);
}

void PollOutputs() {
    int states[kRemoteOutputs];
    bool changed = false;
    for (int i = 0; i < kRemoteOutputs; ++i) {
        // Reduced to 0 or 1, so that the states compare equal when nothing changed and print as
        // one digit each.
        states[i] = OutputActiveMask(i + 1) != 0 ? 1 : 0;
        changed = changed || states[i] != g_OutputsSent[i].load();
    }
    if (!changed) return;
    // All the states are stored together, because one reply carries all of them.
    for (int i = 0; i < kRemoteOutputs; ++i) g_OutputsSent[i] = states[i];
    WriteRemoteReply(RemoteOutputsReply(states[0], states[1], states[2]));
}

}  // namespace

std::string RemotePositionReply(int slot, float position) {
    // Slot 0 at 12.5 gives "0 012.500" and eight spaces, 17 characters before the line feed. A
    // wider number pushes trailing spaces past the cut, not digits.
    return Format("%d %07.3f        \n", slot, static_cast<double>(position));
}

std::string RemoteOverrideReply(int percent) { return Format("P%3d              \n", percent); }

std::string RemoteSpindleReply(int rpm) { return Format("R%5d            \n", rpm); }

// The format both pads and cuts the name to 16 characters, so with the leading N the reply is 17
// long for any name.
std::string RemoteJobNameReply(const std::string& name) { return Format("N%-16.16s\n", name.c_str()); }

std::string RemoteOutputsReply(int first, int second, int third) {
    return Format("O%d%d%d             \n", first, second, third);
}

void ResetRemoteOutputStates() {
    for (auto& state : g_OutputsSent) state = 0;
}

void OnSerialMpg(SerialRemoteScreen& screen, std::intptr_t wParam, std::intptr_t lParam) {
    const bool slotInRange = lParam >= 0 && lParam < devices::kRemoteAxisSlots;
    const int slot = slotInRange ? static_cast<int>(lParam) : 0;
    switch (wParam) {
        case kMpgJog:
            if (slotInRange) Jog(screen, slot);
            break;
        case kMpgPositionReply:
            if (slotInRange) PositionReply(slot);
            break;
        case kMpgApplyOverride: ApplyOverride(); break;
        case kMpgOverrideReply: WriteRemoteReply(RemoteOverrideReply(g_OverridePercent.load())); break;
        case kMpgApplySpindle: ApplySpindle(screen); break;
        case kMpgSpindleReply: WriteRemoteReply(RemoteSpindleReply(g_SpindleSpeed)); break;
        case kMpgApplyJobStep: ApplyJobStep(); break;
        case kMpgJobNameReply: {
            const std::string name = JobListCount() > 0 ? SelectedJobName() : std::string();
            // With no list or no selected name the remote gets no reply.
            if (!name.empty()) WriteRemoteReply(RemoteJobNameReply(name));
            break;
        }
        case kMpgRunJob: {
            const std::string path = JobListCount() > 0 ? SelectedJobPath(g_MpgFolder) : std::string();
            if (!path.empty()) screen.SubmitCommand(path, 1, 1);
            break;
        }
        case kMpgProgramLine: RunProgramLine(screen, static_cast<char>(lParam)); break;
        case kMpgOutputCommand: RunOutputCommand(screen, lParam); break;
        case kMpgOutputPoll: PollOutputs(); break;
        default: break;
    }
}
