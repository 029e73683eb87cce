// The word executor: one command word of a line, its handler's parse stage or a macro's
// text spliced in its place.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "data/texts/app_object.h"
#include "data/settings/settings.h"
#include "data/settings/settings_program.h"
#include "interp/command_protocol.h"
#include "interp/command_table.h"
#include "commands/feed_word_order.h"
#include "commands/motion_mode.h"
#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"

namespace {

constexpr int kLetterScale = 10000;

// Codes whose arguments are a move's coordinates: the straight moves (G0, G0.1, G1,
// G1.9, G53), the arcs and the canned cycles.
bool IsMoveCode(int code) {
    constexpr int kCodeG0Point1 = 710001;
    constexpr int kCodeG1Point9 = 710019;
    constexpr int kCodeG53 = 710530;
    constexpr int kMoveCodes[] = {interp::kCodeG0, kCodeG0Point1, interp::kCodeG1, kCodeG1Point9,
                                  interp::kCodeG2, interp::kCodeG3, kCodeG53};
    return IsCannedCycleCode(code) || std::ranges::find(kMoveCodes, code) != std::end(kMoveCodes);
}

// A program may write the feed before the coordinates ("G1 F800 X40"): they still
// belong to the move, so they are put in front of the F word.
void PutFeedWordsLast(char* line, char* args) {
    MoveFeedWordsLast(args, interp::kLineLength - static_cast<std::size_t>(args - line));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Line numbers, stray digits and points before a word. Every word asks: a test of the
// character, not a walk through a set of fifteen.
bool IsLeadingSkip(char c) { return IsDigit(c) || c == ' ' || c == 'N' || c == '.' || c == '\t' || c == '\n'; }

// Letters whose word is a coordinate of the modal motion: the axis letters (not the
// blanks that pad them), I and J.
bool IsCoordinateLetter(char c) {
    if (c == 'I' || c == 'J') {
        return true;
    }
    return c != ' ' && interp::InSet(c, g_AxisLetters);
}

void CutTrailing(char* line) {
    std::size_t length = std::strlen(line);
    while (length > 0 && interp::InSet(line[length - 1], " \t\n\r")) {
        line[--length] = '\0';
    }
}

// `rest` (a part of `line`) becomes the whole line.
void KeepRest(char* line, const char* rest) {
    std::memmove(line, rest, std::strlen(rest) + 1);
}

// Past a command word that WordCode has read: its letter, its number, and a brace
// expression with its closing brace when the number was one.
char* SkipCommandWord(char* word) {
    char* text = word + 1;
    while (IsDigit(*text) || *text == '.' || *text == '\t' || *text == '\n') ++text;
    text = interp::Skip(text, " \t\n");
    if (*text == '{') {
        char* close = std::strchr(text, '}');
        if (close != nullptr) {
            text = close + 1;
        }
    }
    return interp::Skip(text, " \t\n");
}

// The line becomes the macro's text, a blank and `rest`; error 46 when that would not fit
// a line or when the line has taken too many macros to be settling.
void SpliceMacro(char* line, const CommandTableEntry& entry, const char* rest) {
    if (++g_MacroExpansionCount > interp::kMaxMacroExpansionsPerLine) {
        g_LineError = interp::kErrorMacroExpansion;
        return;
    }
    const char* macro = g_MacroText + entry.macroOffset;
    const std::size_t macroLength = std::strlen(macro);
    const std::size_t restLength = std::strlen(rest);
    if (macroLength + 1 + restLength >= interp::kLineLength) {
        g_LineError = interp::kErrorMacroExpansion;
        return;
    }
    std::memcpy(g_MacroSpliceText, rest, restLength + 1);
    std::memcpy(line, macro, macroLength);
    line[macroLength] = ' ';
    std::memcpy(line + macroLength + 1, g_MacroSpliceText, restLength + 1);
}

// Runs a built-in handler's parse stage on `args` and takes its execute-stage request.
// `wholeWord`: the handler was given its own word (a coordinate, F or spindle word), so
// it must consume something, or the line would never get shorter.
void CallHandler(CommandHandler handler, char* args, bool wholeWord) {
    const std::size_t lengthBefore = std::strlen(args);
    handler(args);
    if (g_LineError != 0) {
        return;
    }
    if (g_ExecuteStageRequested == 1) {
        if (g_PendingCommand != nullptr) {
            g_LineError = interp::kErrorMultipleCommands;
            return;
        }
        g_PendingCommand = handler;
    }
    if (wholeWord && std::strlen(args) >= lengthBefore) {
        g_LineError = interp::kErrorSyntax;
    }
}

}  // namespace

void ExecuteWord(char* line) {
    CutTrailing(line);
    CMorvexApp::UpperCaseOutsideQuotes(line);
    char* word = line;
    while (IsLeadingSkip(*word)) ++word;
    if (*word == '\0' || interp::IsCommentChar(*word)) {
        line[0] = '\0';
        return;
    }

    g_ForceBuiltin = 0;
    if (*word == '~') {
        g_ForceBuiltin = 1;
        ++word;
    }
    if (std::strchr(word, '$') != nullptr) {
        g_ForceBuiltin = 1;
    }

    // An F word that opens the line, with coordinates after it, is the modal move.
    if (*word == 'F' && g_PendingCommand == nullptr) {
        PutFeedWordsLast(line, word);
    }
    int code = 0;
    char* args = word;
    bool wholeWord = true;
    if (IsCoordinateLetter(*word)) {
        code = g_MotionMode;
    } else if (*word == g_SpindleLetter || *word == 'F') {
        code = static_cast<unsigned char>(*word) * kLetterScale;
    } else {
        code = WordCode(word, 0);
        args = SkipCommandWord(word);
        wholeWord = false;
        SetMotionMode(code);
        if (code == 0) {
            if (g_LineError == 0) {
                g_LineError = interp::kErrorSyntax;
            }
            return;
        }
    }

    if (IsMoveCode(code)) {
        PutFeedWordsLast(line, args);
    }

    const CommandTableEntry* entry = FindCommand(code);
    if (entry == nullptr) {
        g_LineError = interp::kErrorSyntax;
        KeepRest(line, args);
        return;
    }
    int kind = entry->kind;
    if (kind == interp::kCommandKindMacro && g_ForceBuiltin != 0 && entry->handler != nullptr) {
        kind = interp::kCommandKindBuiltin;
    }
    if (kind == interp::kCommandKindBuiltin) {
        CallHandler(entry->handler, args, wholeWord);
        KeepRest(line, args);
    } else if (kind == interp::kCommandKindMacro) {
        SpliceMacro(line, *entry, args);
    } else {
        g_LineError = interp::kErrorSyntax;
    }
}
