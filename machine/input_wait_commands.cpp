// M17, M18 and their tests over the I/O image, the virtual inputs and values.
#include "machine/input_wait_commands.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "data/settings/settings_runtime.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/input_waits.h"
#include "machine/io_outputs.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

int g_PreviewVirtualInputs[2];

namespace {

constexpr int kVirtualInputCount = 64;

// The copy of the virtual inputs that M17.3 and M18.3 build for their comparison.
std::uint32_t g_VirtualCopy[2];

bool Previewing() { return g_PreviewMode.load() != 0; }

void SetSkipNextLine(bool skip) {
    if (g_SharedMemory != nullptr) Store(g_SharedMemory, shm::ConditionResult, static_cast<std::uint8_t>(skip ? 1 : 0));
}

// Calls `take` with the letter and value of each word of the list "C<n> D<d> ..." at the
// start of `text` whose letter is in `letters`, and hands back the rest of the line. After
// each value, digits, points, blanks and tabs are passed over, and an expression up to
// its closing brace.
void ReadConditionList(char* text, const char* letters, const std::function<void(char, double)>& take) {
    char* cursor = text + std::strspn(text, " \t");
    while (*cursor != '\0' && std::strchr(letters, *cursor) != nullptr && g_LineError == 0) {
        const char letter = *cursor++;
        const bool braced = cursor[std::strspn(cursor, " \t,")] == '{';
        const char* value = ParseNumberArgument(cursor);
        if (g_LineError != 0) return;
        take(letter, std::atof(value));
        cursor += std::strspn(cursor, " \t,");
        // The closing brace of an expression became the end of the value's text.
        if (braced) cursor += std::strlen(cursor) + 1;
        cursor += std::strspn(cursor, "0123456789. \t");
        cursor += std::strspn(cursor, " \t");
    }
    std::memmove(text, cursor, std::strlen(cursor) + 1);
}

int WholeNumber(double value) { return IntValue(value); }

// ---- M17, M18: one wait per line, whichever of them names the inputs.
bool IsWaitCommand(CommandHandler handler) { return handler == CmdM17 || handler == CmdM18; }

void WaitCommand(char* text, int on) {
    if (IsWaitCommand(g_PendingCommand)) g_PendingCommand = nullptr;
    RequestExecuteStage();
    if (text == nullptr) {
        if (!Previewing()) QueueInputWait();
        return;
    }
    ReadConditionList(text, "C", [on](char, double value) { AddWaitInput(WholeNumber(value), on); });
}

// ---- M17.1, M18.1: the inputs read once, where the machine gets to the test.
void InputTest(char* text, int on) {
    RequestExecuteStage();
    if (text != nullptr) {
        g_CommandValues[0] = interp::kUnsetValue;
        ReadConditionList(text, "CD", [on](char letter, double value) {
            if (letter == 'C') AddWaitInput(WholeNumber(value), on);
            if (letter == 'D') g_CommandValues[0] = static_cast<float>(value);
        });
        return;
    }
    if (!Previewing()) {
        QueueInputTest();
        return;
    }
    const float d = g_CommandValues[0];
    SetSkipNextLine(!Given(d) || d >= 1.0f);
}

// ---- M17.2, M18.2: an output read once the machine has stopped.
void OutputTest(char* text, const char* deferredPrefix, bool runWhenOn) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, deferredPrefix) || ParseArguments(text, "CD") == nullptr) return;
        StoreArgumentValues(2);
        return;
    }
    if (IsCommandDeferred()) return;
    if (Previewing()) {
        const float d = g_CommandValues[1];
        SetSkipNextLine(!Given(d) || d >= 1.0f);
        return;
    }
    const float c = g_CommandValues[0];
    const bool on = Given(c) && ReadOutput(IntValue(c)) == 1;
    SetSkipNextLine(on != runWhenOn);
}

// ---- M17.3, M18.3: virtual inputs.
void VirtualInputTest(char* text, bool set) {
    RequestExecuteStage();
    const int* inputs = Previewing() ? g_PreviewVirtualInputs : g_VirtualInputs;
    if (text != nullptr) {
        g_CommandValues[0] = interp::kUnsetValue;
        g_VirtualCopy[0] = static_cast<std::uint32_t>(inputs[0]);
        g_VirtualCopy[1] = static_cast<std::uint32_t>(inputs[1]);
        ReadConditionList(text, "CD", [set](char letter, double value) {
            const int n = WholeNumber(value);
            if (letter == 'D') g_CommandValues[0] = static_cast<float>(value - 1.0);
            if (letter != 'C' || n < 1 || n > kVirtualInputCount) return;
            const std::uint32_t bit = 1u << ((n - 1) % 32);
            std::uint32_t& word = g_VirtualCopy[n <= 32 ? 0 : 1];
            word = set ? word | bit : word & ~bit;
        });
        return;
    }
    const float d = g_CommandValues[0];
    if (Previewing() && Given(d)) {
        SetSkipNextLine(d >= 1.0f);
        return;
    }
    const bool unchanged = g_VirtualCopy[0] == static_cast<std::uint32_t>(inputs[0]) &&
                           g_VirtualCopy[1] == static_cast<std::uint32_t>(inputs[1]);
    if (unchanged) SetSkipNextLine(true);
}

// ---- M17.4, M18.4: a value.
void ValueTest(char* text, bool skipOnZero) {
    RequestExecuteStage();
    if (text != nullptr) {
        g_CommandValues[0] = interp::kUnsetValue;
        g_CommandValues[1] = 0.0f;
        ReadConditionList(text, "CD", [skipOnZero](char letter, double value) {
            if (letter == 'C') g_CommandValues[1] = (value == 0.0) == skipOnZero ? 1.0f : 0.0f;
            if (letter == 'D') g_CommandValues[0] = static_cast<float>(value);
        });
        return;
    }
    const float d = g_CommandValues[0];
    if (Previewing() && Given(d)) {
        if ((d == 0.0f) == skipOnZero) SetSkipNextLine(true);
        return;
    }
    SetSkipNextLine(g_CommandValues[1] != 0.0f);
}

}  // namespace

void CmdM17(char* text) { WaitCommand(text, 1); }
void CmdM18(char* text) { WaitCommand(text, 0); }
void CmdM17_1(char* text) { InputTest(text, 1); }
void CmdM18_1(char* text) { InputTest(text, 0); }
void CmdM17_2(char* text) { OutputTest(text, "m17.2$", true); }
void CmdM18_2(char* text) { OutputTest(text, "m18.2$", false); }
void CmdM17_3(char* text) { VirtualInputTest(text, false); }
void CmdM18_3(char* text) { VirtualInputTest(text, true); }
void CmdM17_4(char* text) { ValueTest(text, true); }
void CmdM18_4(char* text) { ValueTest(text, false); }

void ResetInputWaitCommands() {
    g_PreviewVirtualInputs[0] = g_PreviewVirtualInputs[1] = 0;
    g_VirtualCopy[0] = g_VirtualCopy[1] = 0;
}
