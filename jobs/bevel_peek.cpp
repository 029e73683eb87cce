// The bevel head's direction peek.
#include "jobs/bevel_peek.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "interp/parse_text.h"
#include "interp/state.h"
#include "motion/bevel_head.h"

namespace {

using interp::kUnsetValue;

// Works out where the next line heads and leaves the result in two globals, without moving
// anything. The next line is copied in upper case without its comment, then its line number and
// distance prefix are stepped over. A straight move stores its words as written, so an incremental
// distance stays a distance. An arc also needs its start, which LineEnd derives from the current
// line and the present position before NextArcPoint is called.
constexpr char kLineNumberChars[] = " N0123456789.\t\n\r";

bool Given(float value) { return value != kUnsetValue; }

// "N120 G1 X5" leaves "G1 X5". The end test must come first, because strchr also finds the
// terminating NUL and the loop would run past the text.
const char* SkipLineNumber(const char* text) {
    while (*text != '\0' && std::strchr(kLineNumberChars, *text) != nullptr) ++text;
    return text;
}

// An upper-case copy of `text` up to its first comment.
void UpperUntilComment(const char* text, char (&out)[motion::kJobLineSize]) {
    std::size_t length = 0;
    // Keeps one byte for the terminator; a longer line is cut.
    for (; text[length] != '\0' && length + 1 < sizeof out; ++length) {
        if (interp::IsCommentChar(text[length])) break;
        out[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[length])));
    }
    out[length] = '\0';
}

// The value of the word of `letter` in `text`; 1e8 when the text holds none.
float WordValue(const char* text, char letter) {
    // A NUL letter would be found at the terminator and the search would go on beyond it. A blank
    // would match the gaps between words.
    if (letter == '\0' || letter == ' ') return kUnsetValue;
    for (const char* at = std::strchr(text, letter); at != nullptr; at = std::strchr(at + 1, letter)) {
        char* end = nullptr;
        const double value = std::strtod(at + 1, &end);
        // A letter with no number after it is passed over and the search goes on, so the first
        // occurrence with a number wins.
        if (end != at + 1) return static_cast<float>(value);
    }
    return kUnsetValue;
}

// Whether `word` is the G word `number` ("G1", "G01"), not a longer code (G10, G1.9).
bool IsGWord(const char* word, int number) {
    if (word[0] != 'G') return false;
    const char* digit = word + 1;
    // A leading zero is dropped only when a digit follows: "G01" is compared by its 1, while "G0"
    // keeps its 0.
    if (*digit == '0' && std::isdigit(static_cast<unsigned char>(digit[1])) != 0) ++digit;
    if (*digit != '0' + number) return false;
    return std::isdigit(static_cast<unsigned char>(digit[1])) == 0 && digit[1] != '.';
}

// A position of 100 with offsets of 20 and 5 gives 75, the frame in which absolute words are
// written.
float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

void TakeAxisWords(const char* text) {
    g_BevelNextTarget[0] = WordValue(text, g_AxisLetters[0]);
    g_BevelNextTarget[1] = WordValue(text, g_AxisLetters[1]);
}

// Where the line being executed leaves the tool in X and Y, in program coordinates.
void LineEnd(const char* line, float& x, float& y) {
    char upper[motion::kJobLineSize];
    UpperUntilComment(line, upper);
    const float wordX = WordValue(upper, g_AxisLetters[0]);
    const float wordY = WordValue(upper, g_AxisLetters[1]);
    const bool incremental = g_DistanceMode == app::kDistanceIncremental;
    x = ProgramPosition(0);
    y = ProgramPosition(1);
    // An axis without a word stays where it is. From 10, X5 ends at 15 in incremental mode and at
    // 5 otherwise.
    if (Given(wordX)) x = incremental ? x + wordX : wordX;
    if (Given(wordY)) y = incremental ? y + wordY : wordY;
}

}  // namespace

void PeekBevelDirection(const char* line, const char* next) {
    char upper[motion::kJobLineSize];
    UpperUntilComment(next, upper);
    const char* word = SkipLineNumber(upper);
    // The prefix belongs to its own line only.
    g_BevelPeekDistanceMode = 0;
    // Each character is tested only after the one before it matched, so a short line is not read
    // past its end. "L91 G1 X5" stores 91 and leaves "G1 X5".
    if (word[0] == 'L' && word[1] == '9' && (word[2] == '0' || word[2] == '1')) {
        g_BevelPeekDistanceMode = word[2] == '0' ? 90 : 91;
        word = SkipLineNumber(word + 3);
    }
    if (IsGWord(word, 1)) {
        // For "G01" this lands on the 1 and not behind it, which does not matter because WordValue
        // searches for letters.
        TakeAxisWords(word + 2);
    } else if (IsGWord(word, 2) || IsGWord(word, 3)) {
        const char* words = word + 2;
        float startX = 0.0f;
        float startY = 0.0f;
        LineEnd(line, startX, startY);
        const float i = WordValue(words, 'I');
        const float j = WordValue(words, 'J');
        // A missing centre word counts as 0, but a missing end word goes in as 1e8. The last
        // argument is 0 for G2 and 1 for G3.
        NextArcPoint(startX, startY, WordValue(words, g_AxisLetters[0]), WordValue(words, g_AxisLetters[1]),
                     Given(i) ? i : 0.0f, Given(j) ? j : 0.0f, g_BevelNextTarget[0], g_BevelNextTarget[1],
                     IsGWord(word, 2) ? 0 : 1);
    } else if (word[0] != '\0' && (word[0] == g_AxisLetters[0] || word[0] == g_AxisLetters[2])) {
        // Starts at the word itself, since its first letter is already an axis word.
        TakeAxisWords(word);
    }
}
