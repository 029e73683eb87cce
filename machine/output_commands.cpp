// Switching outputs from a program: M11 to M14, the pending image and its flush.
#include "machine/output_commands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/file_restart.h"
#include "motion/record_writers.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/interrupt_lock.h"

int g_PreviewOutputs[machine::kOutputCount];

namespace {

constexpr int kPortCount = 16;

bool Previewing() { return g_PreviewMode.load() != 0; }

bool IsOutputCommand(CommandHandler handler) {
    return handler == CmdM11 || handler == CmdM12 || handler == CmdM13 || handler == CmdM14;
}

// Output commands of one line share the execute stage: a stage asked for by another
// of them is taken over instead of counting as a second command.
void TakeOverExecuteStage() {
    if (IsOutputCommand(g_PendingCommand)) g_PendingCommand = nullptr;
    RequestExecuteStage();
}

// Switches each output of the list "C<n> C<m> ..." at the start of `text` with `code`
// and hands back the rest of the line. A value that is not a whole number loses its
// fraction; a number outside 1 to 128 is passed over.
void SwitchOutputList(char* text, int code) {
    char* cursor = text + std::strspn(text, " \t");
    while (*cursor == 'C' && g_LineError == 0) {
        ++cursor;
        const bool braced = cursor[std::strspn(cursor, " \t,")] == '{';
        const char* value = ParseNumberArgument(cursor);
        if (g_LineError != 0) return;
        SetOutput(std::atoi(value), code);
        cursor += std::strspn(cursor, " \t,");
        // The closing brace of an expression became the end of the value's text.
        if (braced) cursor += std::strlen(cursor) + 1;
        cursor += std::strspn(cursor, "0123456789. \t");
    }
    std::memmove(text, cursor, std::strlen(cursor) + 1);
}

void OutputCommand(char* text, int code) {
    TakeOverExecuteStage();
    if (text == nullptr) {
        FlushOutputs();
        return;
    }
    SwitchOutputList(text, code);
}

// The output group of M11: O its first output, N how many, D their states as bits.
void SwitchOutputGroup(char* text) {
    char** slots = ParseArguments(text, "OND");
    if (slots == nullptr || g_LineError != 0) return;
    if (slots[0] != nullptr) Store(g_SharedMemory, shm::OutputGroupStart, std::atoi(slots[0]));
    if (slots[1] != nullptr) Store(g_SharedMemory, shm::OutputGroupCount, std::atoi(slots[1]));
    if (Load(g_SharedMemory, shm::OutputGroupStart) < 1) Store(g_SharedMemory, shm::OutputGroupStart, 1);
    if (slots[2] == nullptr) return;
    const long data = std::atol(slots[2]);
    const int first = Load(g_SharedMemory, shm::OutputGroupStart);
    const int count = std::min<int>(Load(g_SharedMemory, shm::OutputGroupCount), machine::kOutputCount);
    // D holds one bit per output; the outputs of a group past its width read a clear bit.
    constexpr int kDataBits = std::numeric_limits<unsigned long>::digits;
    for (int k = 0; k < count; ++k) {
        const bool on = k < kDataBits && (static_cast<unsigned long>(data) >> k & 1) != 0;
        SetOutput(first + k, on ? machine::kOutputOnSettle : machine::kOutputOffSettle);
    }
}

}  // namespace

void SetOutput(int output, int code) {
    if (output < 1 || output > machine::kOutputCount) return;
    const bool on = code == machine::kOutputOnSettle || code == machine::kOutputOn;
    const bool off = code == machine::kOutputOffSettle || code == machine::kOutputOff;
    if (!on && !off) return;
    if (Previewing()) {
        g_PreviewOutputs[output - 1] = on ? 1 : 0;
        if (g_PreviewMode.load() == motion::kRunModeRestartView) g_FileRestart.RecordOutput(output, on ? 1 : 0);
        return;
    }
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr) return;
    const int port = Load(block, shm::OutputPort, output - 1);
    if (port < 0 || port >= kPortCount) return;
    const std::uint32_t bit = Load(block, shm::OutputBit, output - 1);
    RunUnderInterruptLock([&] {
        std::uint32_t logical = Load(block, shm::PortLogical, port);
        logical = on ? logical | bit : logical & ~bit;
        Store(block, shm::PortLogical, port, logical);
        Store(block, shm::PortPending, port, logical ^ Load(block, shm::PortInvertMask, port));
    });
    Store(block, shm::OutputsChanged, std::uint8_t{1});
    if (code == machine::kOutputOnSettle || code == machine::kOutputOffSettle) {
        Store(block, shm::SettleWanted, std::uint8_t{1});
    }
}

void FlushOutputs() {
    AppDriverSharedMemory* block = g_SharedMemory;
    if (block == nullptr || Previewing()) return;
    const bool settle = Load(block, shm::SettleWanted) != 0;
    if (settle) QueueDwellSeconds(machine::kSettleSeconds);
    if (Load(block, shm::OutputsChanged) != 0) QueueOutputBits();
    if (settle) QueueDwellSeconds(machine::kSettleSeconds);
}

void CmdM11(char* text) {
    TakeOverExecuteStage();
    if (text == nullptr) {
        FlushOutputs();
        return;
    }
    SwitchOutputGroup(text);
    if (g_LineError == 0) SwitchOutputList(text, machine::kOutputOnSettle);
}

void CmdM12(char* text) { OutputCommand(text, machine::kOutputOffSettle); }
void CmdM13(char* text) { OutputCommand(text, machine::kOutputOn); }
void CmdM14(char* text) { OutputCommand(text, machine::kOutputOff); }

void ResetOutputCommands() { std::fill(std::begin(g_PreviewOutputs), std::end(g_PreviewOutputs), -1); }
