// L201, L202, L204 and L205.
#include "machine/input_function_commands.h"

#include <cstdio>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_commands.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/input_actions.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

constexpr int kErrorOutOfRange = 33;
constexpr int kAllInputs = -1;

// The 0-based input L204 or L205 names between its stages; kAllInputs when no C.
int g_SwitchedInput = kAllInputs;

// The first blank-delimited word of the line becomes `command` when there is one; the
// rest of the line stays for the words after it.
void TakeCommandText(char* text, char (&command)[app::kCommandTextSize]) {
    TrimBlanks(text);
    const std::size_t length = std::strcspn(text, " \t");
    if (length > 0) std::snprintf(command, sizeof command, "%.*s", static_cast<int>(length), text);
    std::memmove(text, text + length, std::strlen(text + length) + 1);
}

void InputCommandText(char* text, const char* prefix, char (&command)[app::kCommandTextSize]) {
    if (text == nullptr || !ParseStageDue(text, prefix)) return;
    TakeCommandText(text, command);
}

// Parse stage of L204 and L205: C within 1 to the configured input count, or none.
void ReadSwitchedInput(char* text, const char* prefix) {
    if (!ParseStageDue(text, prefix) || ParseArguments(text, "C") == nullptr) return;
    StoreArgumentValues(1);
    g_SwitchedInput = kAllInputs;
    if (!Given(g_CommandValues[0])) return;
    const int input = IntValue(g_CommandValues[0]);
    const int inputs = g_SharedMemory != nullptr ? Load(g_SharedMemory, shm::InputCount) : 0;
    if (input <= 0 || input > inputs) {
        g_LineError = kErrorOutOfRange;
        return;
    }
    g_SwitchedInput = input - 1;
}

void SwitchInputEntries(char* text, const char* prefix, int active) {
    RequestExecuteStage();
    if (text != nullptr) {
        ReadSwitchedInput(text, prefix);
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    const auto named = [](int input) { return g_SwitchedInput == kAllInputs || input == g_SwitchedInput; };
    for (int i = 0; i < g_EnableEntryCount && i < app::kInputEntryCount; ++i) {
        if (named(g_EnableEntries[i].inputNumber)) g_EnableEntries[i].active = active;
    }
    for (int i = 0; i < g_SignalEntryCount && i < app::kInputEntryCount; ++i) {
        if (named(g_SignalEntries[i].inputNumber)) g_SignalEntries[i].active = active;
    }
    if (active != 0) return;
    // A request an input just switched off raised must not stop the machine after all.
    if (g_SharedMemory != nullptr) LockedStore(g_SharedMemory, shm::InputStopRequest, 0);
    ResetInputActions();
}

}  // namespace

void CmdL201(char* text) { InputCommandText(text, "l201$", g_L201Text); }
void CmdL202(char* text) { InputCommandText(text, "l202$", g_L202Text); }
void CmdL204(char* text) { SwitchInputEntries(text, "l204$", 1); }
void CmdL205(char* text) { SwitchInputEntries(text, "l205$", 0); }
