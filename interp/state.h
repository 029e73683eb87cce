// The interpreter's process-wide state: the line error and the parser's result buffers.
//
// Lines are interpreted by one thread at a time (the job thread, or the user-interface
// thread while settings files are read), so nothing here is locked. ResetInterpState puts
// everything back to its start-up value, so every test starts from a clean interpreter.
#pragma once

#include <array>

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

// Line error codes raised by the parser and its seams.
constexpr int kErrorSyntax = 3;
constexpr int kErrorNotImplemented = 31;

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

// Puts every interpreter global back to its start-up value.
void ResetInterpState();
