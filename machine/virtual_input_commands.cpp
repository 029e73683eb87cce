// L60 and L61 build the new words at the parse stage and put them in place at the
// execute stage, so the words that follow the C list on the line still run.
#include "machine/virtual_input_commands.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings_runtime.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/input_wait_commands.h"
#include "motion/state.h"

namespace {

constexpr int kVirtualInputCount = 64;
constexpr int kInputsPerWord = 32;

// The words being built between the two stages of the line's L60 or L61.
std::uint32_t g_VirtualInputDraft[2];

bool Previewing() { return g_PreviewMode.load() != 0; }

int* TargetWords() { return Previewing() ? g_PreviewVirtualInputs : g_VirtualInputs; }

// Reads the list "C<n> C<m> ..." at the start of `text` into the draft and hands back the
// rest of the line.
void ReadInputList(char* text, bool set) {
    char* cursor = text + std::strspn(text, " \t");
    while (*cursor == 'C' && g_LineError == 0) {
        ++cursor;
        cursor += std::strspn(cursor, " \t");
        const bool braced = *cursor == '{';
        const char* value = ParseNumberArgument(cursor);
        if (g_LineError != 0) return;
        const int n = IntValue(std::atof(value));
        if (n >= 1 && n <= kVirtualInputCount) {
            const std::uint32_t bit = 1u << ((n - 1) % kInputsPerWord);
            std::uint32_t& word = g_VirtualInputDraft[n <= kInputsPerWord ? 0 : 1];
            word = set ? word | bit : word & ~bit;
        }
        // The closing brace of an expression became the end of the value's text.
        if (braced) cursor += std::strlen(cursor) + 1;
        cursor += std::strspn(cursor, "0123456789. \t");
    }
    std::memmove(text, cursor, std::strlen(cursor) + 1);
}

void VirtualInputCommand(char* text, const char* prefix, bool set) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, prefix)) return;
        const int* words = TargetWords();
        g_VirtualInputDraft[0] = static_cast<std::uint32_t>(words[0]);
        g_VirtualInputDraft[1] = static_cast<std::uint32_t>(words[1]);
        ReadInputList(text, set);
        return;
    }
    if (IsCommandDeferred()) return;
    int* words = TargetWords();
    words[0] = static_cast<int>(g_VirtualInputDraft[0]);
    words[1] = static_cast<int>(g_VirtualInputDraft[1]);
}

}  // namespace

void CmdL60(char* text) { VirtualInputCommand(text, "l60$", false); }
void CmdL61(char* text) { VirtualInputCommand(text, "l61$", true); }

void ResetVirtualInputCommands() { g_VirtualInputDraft[0] = g_VirtualInputDraft[1] = 0; }
