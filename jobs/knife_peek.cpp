// The knife's peek reader.
#include "jobs/knife_peek.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "data/state/next_line_peek.h"
#include "interp/command_values.h"
#include "interp/parse_text.h"
#include "interp/state.h"
#include "motion/arc_expansion.h"
#include "motion/state.h"

namespace {

constexpr char kLineNumberChars[] = " N0123456789.\t\n\r";

struct PeekWords {
    float x = interp::kUnsetValue;
    float y = interp::kUnsetValue;
    float i = 0.0f;
    float j = 0.0f;
};

// The NUL test has to come first: strchr also finds the terminator of `set`, and the scan would
// run past the end of the text.
const char* Skip(const char* text, const char* set) {
    while (*text != '\0' && std::strchr(set, *text) != nullptr) ++text;
    return text;
}

// Upper case, cut at the first comment character.
void CopyUpper(const char* text, char* out, std::size_t size) {
    std::size_t n = 0;
    // The bound keeps one place free for the NUL, so a line that is too long is cut short and
    // still terminated.
    for (; text[n] != '\0' && n + 1 < size && !interp::IsCommentChar(text[n]); ++n) {
        out[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[n])));
    }
    out[n] = '\0';
}

// The numbers after the first two axis letters, I and J; words without a plain number
// are passed over.
PeekWords ReadWords(const char* text) {
    PeekWords words;
    const char x = static_cast<char>(std::toupper(static_cast<unsigned char>(g_AxisLetters[0])));
    const char y = static_cast<char>(std::toupper(static_cast<unsigned char>(g_AxisLetters[1])));
    for (const char* at = text; *at != '\0'; ++at) {
        if (std::isalpha(static_cast<unsigned char>(*at)) == 0) continue;
        char* end = nullptr;
        // strtof passes over leading blanks, so "X 5" reads like "X5".
        const float value = std::strtof(at + 1, &end);
        if (end == at + 1) continue;
        if (*at == x) {
            words.x = value;
        } else if (*at == y) {
            words.y = value;
        } else if (*at == 'I') {
            words.i = value;
        } else if (*at == 'J') {
            words.j = value;
        }
        // Steps back one because the loop adds one: in "X10Y5" the scan goes on at Y.
        at = end - 1;
    }
    return words;
}

// A mode given on the next line itself outranks the modal one; the modal mode decides only when
// that line names neither.
bool Incremental(char nextMode) {
    return nextMode == app::kDistanceIncremental ||
           (nextMode != app::kDistanceAbsolute && g_DistanceMode == app::kDistanceIncremental);
}

// Takes both offsets off the axis position: 120 with a work offset of 100 and a local offset of 5
// is 15 in the program.
float ProgramPosition(int slot) { return g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]; }

// G2, G02, G3 or G03 but no longer code (G20, G21...); 2 or 3, else 0.
int ArcCode(const char* word) {
    if (word[0] != 'G') return 0;
    // One leading zero is passed over, so G02 and G2 look alike; the digit test below then turns
    // away G20 or G30.
    const char* digits = word[1] == '0' ? word + 2 : word + 1;
    if ((digits[0] != '2' && digits[0] != '3') || std::isdigit(static_cast<unsigned char>(digits[1])) != 0) return 0;
    return digits[0] - '0';
}

bool IsG1(const char* word) {
    const char* digits = word[1] == '0' ? word + 2 : word + 1;
    // G10 fails on the second digit and G1.9 on the dot.
    return word[0] == 'G' && digits[0] == '1' && std::isdigit(static_cast<unsigned char>(digits[1])) == 0 &&
           digits[1] != '.';
}

}  // namespace

void FirstArcChordPoint(float x0, float y0, float x, float y, float i, float j, bool clockwise, char nextMode,
                        float* out) {
    const bool incremental = Incremental(nextMode);
    const float endX = incremental ? x0 + x : x;
    const float endY = incremental ? y0 + y : y;
    const float cx = x0 + i;
    const float cy = y0 + j;
    const ArcDivision arc = DivideArc({x0 - cx, y0 - cy}, {endX - cx, endY - cy}, clockwise);
    // One chord's share of the sweep: from 0 to 90 degrees in 9 chords, the first ends at 10
    // degrees. A sweep whose end angle is the smaller one steps backwards by the same formula.
    const float angle = arc.startAngle + (arc.endAngle - arc.startAngle) / static_cast<float>(arc.chords);
    // The correction is taken at the chord's own end angle, so the point lies where the expansion
    // would put it rather than on the plain circle.
    const float radius = arc.radius + ArcRadiusCorrection(angle);
    out[0] = cx + radius * std::cos(angle);
    out[1] = cy + radius * std::sin(angle);
}

void PeekKnifeDirection(const char* line, const char* next) {
    char text[motion::kJobLineSize];
    CopyUpper(next, text, sizeof text);
    const char* at = Skip(text, kLineNumberChars);
    // The prefix must be handled first, as the arc below is worked out under the mode it sets.
    if (at[0] == 'L' && at[1] == '9' && (at[2] == '0' || at[2] == '1')) {
        g_NextDistanceMode = at[2] == '0' ? app::kDistanceAbsolute : app::kDistanceIncremental;
        at = Skip(at + 3, kLineNumberChars);
    }
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(g_AxisLetters[0])));
    const char third = static_cast<char>(std::toupper(static_cast<unsigned char>(g_AxisLetters[2])));
    if (IsG1(at) || at[0] == first || at[0] == third) {
        // For a G word, reading starts behind its number. The words are stored as written, and an
        // axis the line does not name stays unset.
        const PeekWords words = ReadWords(at[0] == 'G' ? at + 1 + std::strspn(at + 1, "0123456789.") : at);
        g_NextMoveTarget[0] = words.x;
        g_NextMoveTarget[1] = words.y;
        return;
    }
    const int arc = ArcCode(at);
    if (arc == 0) return;
    // The arc starts where the line just read ends, as its text gives it.
    char current[motion::kJobLineSize];
    CopyUpper(line, current, sizeof current);
    // Skipping blanks, G and zeros drops a leading G0 whole; of "G01 X10 Y5" a bare 1 remains,
    // which ReadWords passes over to find 10 and 5.
    const PeekWords from = ReadWords(Skip(Skip(current, kLineNumberChars), " G0"));
    // An axis the line does not name is taken from the current position: "G1 X10" gives x0 = 10
    // and y0 from ProgramPosition(1).
    const float x0 = Given(from.x) ? from.x : ProgramPosition(0);
    const float y0 = Given(from.y) ? from.y : ProgramPosition(1);
    const PeekWords words = ReadWords(at + 1 + std::strspn(at + 1, "0123456789"));
    // The arc's own end words are both expected; a missing one stays where the arc starts.
    const bool incremental = Incremental(g_NextDistanceMode);
    // Both defaults mean the same point: with x0 = 10, an increment of 0 and an absolute 10 each
    // end at 10.
    const float x = Given(words.x) ? words.x : (incremental ? 0.0f : x0);
    const float y = Given(words.y) ? words.y : (incremental ? 0.0f : y0);
    FirstArcChordPoint(x0, y0, x, y, words.i, words.j, arc == 2, g_NextDistanceMode, g_NextMoveTarget);
}
