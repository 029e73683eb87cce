// Registration of commands and lookup by word code.
#include "interp/command_table.h"

#include <cstdlib>

#include "interp/command_protocol.h"
#include "interp/parser.h"

// Grows the command table by one entry per registration and searches it from the front, so the
// first of duplicate codes wins; growing may move the entries, which invalidates pointers from
// FindCommand.
int RegisterCommand(const char* name, CommandHandler handler) {
    auto* grown = static_cast<CommandTableEntry*>(
        std::realloc(g_CommandTable, sizeof(CommandTableEntry) * (g_CommandCount + 1)));
    if (grown == nullptr) {
        // On failure realloc leaves the old table and its count valid.
        return 0;
    }
    g_CommandTable = grown;
    g_CommandTable[g_CommandCount++] = {WordCode(name, 0), interp::kCommandKindBuiltin,
                                        handler, 0};
    return 1;
}

CommandTableEntry* FindCommand(int code) {
    for (int i = 0; i < g_CommandCount; ++i) {
        if (g_CommandTable[i].code == code) {
            return &g_CommandTable[i];
        }
    }
    return nullptr;
}

void CommandNotBuilt(char* text) {
    CancelExecuteStage();
    // Null marks the execute stage, which sets no error.
    if (text != nullptr) {
        g_LineError = interp::kErrorNotImplemented;
    }
}
