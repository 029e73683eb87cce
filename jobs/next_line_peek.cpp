// The peek at the next line of a job file, and the torch's motion-line test.
#include "jobs/next_line_peek.h"

#include <cctype>
#include <cstring>

#include "data/settings/settings_devices.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "data/state/job_levels.h"
#include "data/state/next_line_peek.h"
#include "interp/command_table.h"
#include "commands/cutter_comp.h"
#include "interp/motion_codes.h"
#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "jobs/bevel_peek.h"
#include "jobs/knife_peek.h"

namespace {

constexpr char kLineNumberChars[] = " N0123456789.\t\n\r";
constexpr char kCutLetters[] = "MLFSTP";
constexpr int kWordSize = 64;

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

const char* SkipLineNumber(const char* text) {
    while (*text != '\0' && std::strchr(kLineNumberChars, Upper(*text)) != nullptr) ++text;
    return text;
}

// The whole number of a G word (G01 and G1.9 give 1); -1 when no digit follows.
int GNumber(const char* word) {
    const char* digit = word + 1;
    if (std::isdigit(static_cast<unsigned char>(*digit)) == 0) return -1;
    int number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digit)) != 0 && number < 1000; ++digit) {
        number = number * 10 + (*digit - '0');
    }
    return number;
}

// A G1, G2 or G3 word; G10 to G39 are other commands.
bool IsCutWord(const char* word) {
    const int number = GNumber(word);
    return number >= 1 && number <= 3;
}

// A word the command table does not hold: an axis word, which repeats the modal motion.
bool IsAxisWord(const char* word) {
    char copy[kWordSize];
    std::size_t length = 0;
    while (length + 1 < sizeof copy && word[length] != '\0' && word[length] != ' ' && word[length] != '\t' &&
           word[length] != '\n' && word[length] != '\r') {
        copy[length] = Upper(word[length]);
        ++length;
    }
    copy[length] = '\0';
    // The lookup is a question only: an error of the word belongs to its own line.
    const int error = g_LineError;
    const int code = WordCode(copy, 1);
    g_LineError = error;
    return code == 0 || FindCommand(code) == nullptr;
}

bool IsCutCode(int code) { return code == interp::kCodeG1 || code == interp::kCodeG2 || code == interp::kCodeG3; }

// The first word of a line, past line numbers and an L90/L91 prefix.
const char* FirstWord(const char* text) {
    const char* word = SkipLineNumber(text);
    if (Upper(word[0]) == 'L' && word[1] == '9' && (word[2] == '0' || word[2] == '1')) word = SkipLineNumber(word + 3);
    return word;
}

bool IsMotionLineUnder(const char* text, int modalCode) {
    const char* word = FirstWord(text);
    const char letter = Upper(word[0]);
    if (letter == 'G') return IsCutWord(word);
    if (std::isalpha(static_cast<unsigned char>(letter)) == 0) return false;
    if (std::strchr(kCutLetters, letter) != nullptr) return false;
    return IsCutCode(modalCode) && IsAxisWord(word);
}

// The modal motion code in force after `line`: a G0 to G3 word at its start makes itself
// modal (the line has been read, not run, when the next one is looked at).
int ModalCodeAfter(const char* line, int modalCode) {
    const char* word = FirstWord(line);
    if (Upper(word[0]) != 'G') return modalCode;
    const int number = GNumber(word);
    if (number == 0) return interp::kCodeG0;
    return IsCutWord(word) ? interp::kCodeG0 + number * 10 : modalCode;
}

// A line the peek passes over: nothing before its line end, or a comment.
bool IsBlankOrComment(const char* line) { return std::strcspn(line, "\r\n") == 0 || interp::IsCommentChar(line[0]); }

void TorchReader(const char* line, const char* next) { ClassifyMotionLines(line, next); }

}  // namespace

bool IsMotionLine(const char* text) { return IsMotionLineUnder(text, GetMotionMode()); }

void ClassifyMotionLines(const char* line, const char* next) {
    const int modalCode = GetMotionMode();
    if (IsMotionLineUnder(line, modalCode) && !IsMotionLineUnder(next, ModalCodeAfter(line, modalCode))) {
        g_NextLineIsMotion = 0;
    }
}

NextLineReader ActiveNextLineReader() {
    if (g_KnifeActive != 0 && g_KnifeSettings.l != 0.0f) return PeekKnifeDirection;
    if (g_ActiveThcConfig.TorchOn != 0 && g_TorchNextLineTest != 0) return TorchReader;
    if (g_BevelHead.configured != 0) return PeekBevelDirection;
    return nullptr;
}

void PeekNextFileLine(std::FILE* file) {
    const NextLineReader reader = ActiveNextLineReader();
    if (reader == nullptr || file == nullptr) return;
    const long at = std::ftell(file);
    if (at < 0) return;
    char next[motion::kJobLineSize];
    bool found = false;
    while (std::fgets(next, sizeof next, file) != nullptr) {
        if (!IsBlankOrComment(next)) {
            found = true;
            break;
        }
    }
    std::clearerr(file);
    std::fseek(file, at, SEEK_SET);
    if (found) {
        reader(g_LineBuffer, next);
    } else {
        g_NextLineIsMotion = 0;
    }
}

void PeekNextCompensatedLine() {
    const NextLineReader reader = ActiveNextLineReader();
    if (reader == nullptr) return;
    char next[cutcomp::kTextSize];
    if (g_CutterComp.PeekOutputLine(next) == 0) {
        g_NextLineIsMotion = 0;
        return;
    }
    reader(g_LineBuffer, next);
}
