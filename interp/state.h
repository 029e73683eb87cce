// The interpreter's process-wide state: the line error, the parser's result buffers, the
// command table with its macros and constants, the per-line handler protocol and the
// modal state the word executor reads.
//
// Lines are interpreted by one thread at a time (the job thread, or the user-interface
// thread while settings files are read), so nothing here is locked. The command table,
// macros and constants are written only during start-up, before the job thread exists.
// ResetInterpState puts everything back to its start-up value (freeing the tables), so
// every test starts from a clean interpreter.
#pragma once

#include <array>
#include <cstddef>

namespace interp {

// Longest line the interpreter handles, terminator included.
constexpr int kLineLength = 256;
// Argument slots of one ParseArguments call, and the bytes their texts share.
constexpr int kArgumentSlotCount = 30;
constexpr int kArgumentTextSize = 300;
// Letters of the word table, 'A' to 'Z'.
constexpr int kLineWordCount = 26;
// Slots of the settings letter list, in slot order.
constexpr int kLetterValueCount = 22;
constexpr char kLetterValueLetters[] = "XYZWUVAIJMNDTLRFOHCBPS";
// Marks an argument, coordinate or expression that has no value.
constexpr float kUnsetValue = 1e8f;

// Line error codes raised by the interpreter and its seams.
constexpr int kErrorFileNotFound = 1;
constexpr int kErrorLineTooLong = 2;
constexpr int kErrorSyntax = 3;
constexpr int kErrorMultipleCommands = 9;
constexpr int kErrorParameterNotSpecified = 23;
constexpr int kErrorNotImplemented = 31;
constexpr int kErrorCouldNotOpenFile = 35;
constexpr int kErrorMacroExpansion = 46;
// Macros spliced into one line before it counts as never settling: a macro that reaches
// itself again, directly or through others, need not grow the line, so the line-length
// bound alone cannot stop it. Far above any nesting a real macro file writes.
constexpr int kMaxMacroExpansionsPerLine = 100;

// Floats a handler carries from its parse stage to its execute stage.
constexpr int kCommandValueCount = 16;
// Prompt answer slots (G5.1).
constexpr int kPromptValueCount = 10;

}  // namespace interp

// ---- Line error: set by any handler, read and cleared by the job runner.
extern int g_LineError;
extern char g_LineErrorText[interp::kLineLength];

// ---- Argument slots: valid until the next ParseArguments, ParseNumberArgument or
// WordCode call. A null slot is an argument that was not given.
extern char* g_ArgumentSlots[interp::kArgumentSlotCount];
extern char g_ArgumentText[interp::kArgumentTextSize];

// ---- Word table of ParseLineWords.
struct LineWord {
    int state;  // 0 letter absent, 1 letter without a number, 2 letter with a number
    float value;
    int intValue;
};

struct LineWordTable {
    LineWord words[interp::kLineWordCount];

    // The entry of an upper-case letter 'A' to 'Z'.
    LineWord& operator[](char letter) { return words[letter - 'A']; }
    const LineWord& operator[](char letter) const { return words[letter - 'A']; }
};

extern LineWordTable g_LineWords;

// ---- Settings letter list of ParseLetterValues, slots in kLetterValueLetters order;
// kUnsetValue for a letter not given.
using LetterValueTable = std::array<float, interp::kLetterValueCount>;
extern LetterValueTable g_LetterValues;

// ---- Command table: one entry per command code, built-ins in registration order, then
// codes that only a macro defines. A heap array grown one entry at a time.
// A handler is called with the argument text in its parse stage and with null in its
// execute stage.
using CommandHandler = void (*)(char* text);

namespace interp {
constexpr int kCommandKindNone = 0;
constexpr int kCommandKindBuiltin = 1;
constexpr int kCommandKindMacro = 2;
}  // namespace interp

struct CommandTableEntry {
    int code;                // word code
    int kind;                // interp::kCommandKind...
    CommandHandler handler;  // the built-in handler; null for a code only a macro defines
    unsigned macroOffset;    // the macro's text in g_MacroText (kind 2 only)
};

extern CommandTableEntry* g_CommandTable;
extern int g_CommandCount;

// ---- Macro texts: NUL-terminated, one after the other; a redefinition appends.
extern char* g_MacroText;
extern std::size_t g_MacroTextSize;

// ---- DEFINE= constants: entries in definition order, names in their own pool.
struct ConstantEntry {
    unsigned nameOffset;  // in g_ConstantNames
    float value;
};

extern ConstantEntry* g_Constants;
extern int g_ConstantCount;
extern char* g_ConstantNames;
extern std::size_t g_ConstantNamesSize;

// ---- Handler protocol of the current line.
// The handler to call once more, with null, after the line's last word; null when none.
extern CommandHandler g_PendingCommand;
// Set by each handler on entry: 1 call me again at the end of the line, 0 do not.
extern int g_ExecuteStageRequested;
// 1 while the current word must run its built-in handler even if a macro has its code.
extern int g_ForceBuiltin;
// Arguments converted by the parse stage; interp::kUnsetValue when not given.
using CommandValues = std::array<float, interp::kCommandValueCount>;
extern CommandValues g_CommandValues;
// The rest of the line while a macro's text is spliced in front of it.
extern char g_MacroSpliceText[interp::kLineLength];
// Macros spliced into the current line so far.
extern int g_MacroExpansionCount;

// ---- Modal state the word executor reads.
// The modal motion word code; words that begin with an axis letter, I or J run it.
extern int g_MotionMode;
// Canned-cycle state that a motion word clears (the dwell of G82 is g_CycleDwellMs).
extern float g_CycleDepth;
extern float g_CycleRPlane;
// The axis slot that drills: the first slot from 2 up with a value on a cycle line; -1
// before any.
extern int g_CycleAxis;

// ---- Answers of the prompt command, read by expressions as GR0 to GR9.
extern float g_PromptValues[interp::kPromptValueCount];

// Puts every interpreter global back to its start-up value and frees the command table,
// the macro texts and the constants.
void ResetInterpState();
