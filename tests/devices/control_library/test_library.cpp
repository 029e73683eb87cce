// An outside control library for the tests, built from the library authors' header: it
// records every call and answers from what the test queued through its MrvxTest_ calls.
// Built once whole and once without MrvxCtrl_GetAbort.
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "devices/control_library_abi.h"

namespace {

struct Input {
    int kind;
    char key;
    char secondKey;
    int value;
};

std::mutex g_lock;
std::vector<std::pair<int, uint32_t>> g_inits;
int g_infos = 0;
int g_lastAxes = 0;
float g_lastPositions[MRVX_CTRL_AXES];
float g_lastWork[MRVX_CTRL_AXES];
float g_lastSpeeds[MRVX_CTRL_AXES];
int g_lastOutputs[MRVX_CTRL_OUTPUTS];
int g_lastFlags[6];  // override, spindle, unit, busy, ended, paused
int g_busySeen = 0;
int g_pausedSeen = 0;
std::deque<std::string> g_commands;
std::string g_handedOut;
int g_abort = 0;
int g_aborts = 0;
std::deque<Input> g_inputs;

}  // namespace

extern "C" {

void MrvxCtrl_SetInit(int mode, uint32_t identity) {
    const std::lock_guard hold(g_lock);
    g_inits.emplace_back(mode, identity);
}

void MrvxCtrl_SetInfo(int axisCount, const float positions[MRVX_CTRL_AXES], const float workOffsets[MRVX_CTRL_AXES],
                      const float localOffsets[MRVX_CTRL_AXES], const float speeds[MRVX_CTRL_AXES],
                      const int limitFlags[MRVX_CTRL_LIMIT_FLAGS], const int inputs[MRVX_CTRL_INPUTS],
                      const int outputs[MRVX_CTRL_OUTPUTS], int feedOverride, int spindleRpm, int unit, int busy,
                      int jobEnded, int paused) {
    (void)localOffsets;
    (void)limitFlags;
    (void)inputs;
    const std::lock_guard hold(g_lock);
    ++g_infos;
    g_lastAxes = axisCount;
    std::memcpy(g_lastPositions, positions, sizeof g_lastPositions);
    std::memcpy(g_lastWork, workOffsets, sizeof g_lastWork);
    std::memcpy(g_lastSpeeds, speeds, sizeof g_lastSpeeds);
    std::memcpy(g_lastOutputs, outputs, sizeof g_lastOutputs);
    const int flags[6] = {feedOverride, spindleRpm, unit, busy, jobEnded, paused};
    std::memcpy(g_lastFlags, flags, sizeof flags);
    g_busySeen += busy;
    g_pausedSeen += paused;
}

int MrvxCtrl_GetUserInput(char* key, char* secondKey, int* feed, int* spindle, int* pause) {
    const std::lock_guard hold(g_lock);
    if (g_inputs.empty()) return MRVX_CTRL_NO_INPUT;
    const Input input = g_inputs.front();
    g_inputs.pop_front();
    *key = input.key;
    *secondKey = input.secondKey;
    *feed = *spindle = *pause = input.value;
    return input.kind;
}

const char* MrvxCtrl_GetNextCommand(void) {
    const std::lock_guard hold(g_lock);
    if (g_commands.empty()) return nullptr;
    g_handedOut = g_commands.front();
    g_commands.pop_front();
    return g_handedOut.c_str();
}

#ifndef MRVX_TEST_NO_ABORT
int MrvxCtrl_GetAbort(void) {
    const std::lock_guard hold(g_lock);
    if (g_abort != 0) ++g_aborts;
    return g_abort;
}
#endif

// ---- The tests' side.
void MrvxTest_Reset() {
    const std::lock_guard hold(g_lock);
    g_inits.clear();
    g_infos = g_busySeen = g_pausedSeen = g_abort = g_aborts = 0;
    g_commands.clear();
    g_inputs.clear();
}

void MrvxTest_QueueCommand(const char* line) {
    const std::lock_guard hold(g_lock);
    g_commands.emplace_back(line);
}

void MrvxTest_QueueInput(int kind, char key, char secondKey, int value) {
    const std::lock_guard hold(g_lock);
    g_inputs.push_back({kind, key, secondKey, value});
}

void MrvxTest_SetAbort(int abort) {
    const std::lock_guard hold(g_lock);
    g_abort = abort;
}

// The SetInit calls so far (up to `room`), as mode and identity pairs; returns the count.
int MrvxTest_Inits(int* modes, uint32_t* identities, int room) {
    const std::lock_guard hold(g_lock);
    for (int i = 0; i < room && i < static_cast<int>(g_inits.size()); ++i) {
        modes[i] = g_inits[static_cast<std::size_t>(i)].first;
        identities[i] = g_inits[static_cast<std::size_t>(i)].second;
    }
    return static_cast<int>(g_inits.size());
}

// The last status: axis count, positions, work offsets, speeds, outputs and the six
// values; returns how many SetInfo calls came. Counts of calls with busy and paused set
// go into seen[0] and seen[1].
int MrvxTest_LastInfo(int* axes, float* positions, float* work, float* speeds, int* outputs, int* flags, int* seen) {
    const std::lock_guard hold(g_lock);
    *axes = g_lastAxes;
    std::memcpy(positions, g_lastPositions, sizeof g_lastPositions);
    std::memcpy(work, g_lastWork, sizeof g_lastWork);
    std::memcpy(speeds, g_lastSpeeds, sizeof g_lastSpeeds);
    std::memcpy(outputs, g_lastOutputs, sizeof g_lastOutputs);
    std::memcpy(flags, g_lastFlags, sizeof g_lastFlags);
    seen[0] = g_busySeen;
    seen[1] = g_pausedSeen;
    return g_infos;
}

int MrvxTest_Aborts() {
    const std::lock_guard hold(g_lock);
    return g_aborts;
}

}  // extern "C"
