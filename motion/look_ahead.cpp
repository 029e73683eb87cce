// The look-ahead buffer: end points of the coming lines and the curve runs among them.
#include "motion/look_ahead.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_runtime.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "motion/move_transform.h"
#include "platform/c_numbers.h"

// Keeps the coming program lines and their parsed end points in a ring, addressed by distance from
// g_LookAheadHead. BufferLookAheadLine parses one line into its entry, starting from the end and
// modes of the entry before it, so entries have to be filled in order. DetectCurveRuns then looks
// at the short straight segments at the front and gives those that form a steady curve a shared
// angle and radius. ShiftLookAhead moves the ring on.
char g_LookAheadLineSlots[motion::kLookAheadLines][motion::kLookAheadLineSize];
LookAheadEntry g_LookAheadEntrySlots[motion::kLookAheadLines];
int g_LookAheadHead;
int g_LookAheadCount;
long g_LookAheadResumeOffset;
LookAheadWindow g_LookAheadWindow;
CurveFeedState g_CurveFeedState;

namespace {

// In degrees: a first window that turns no more than this is taken as a straight line.
constexpr float kStraight = 0.01f;

float Degrees(float radians) { return radians * 180.0f / std::numbers::pi_v<float>; }

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Past the word at `text` (its letter and its number).
const char* SkipWord(const char* text) {
    // Steps over the letter unchecked, so the text must not be empty. "G01X5" leaves "X5".
    ++text;
    while (*text != '\0' && (std::isdigit(static_cast<unsigned char>(*text)) != 0 || *text == '.')) ++text;
    return text;
}

bool StartsWithAxisWord(const char* text) {
    return *text == 'I' || *text == 'J' || (*text != '\0' && std::strchr(g_AxisLetters, *text) != nullptr);
}

// The end point from the axis words of the first two axes in `words`.
bool ReadEndPoint(LookAheadEntry& entry, const char* words, bool absolute) {
    bool given = false;
    for (int axis = 0; axis < 2; ++axis) {
        const char letter = g_AxisLetters[axis];
        for (const char* at = words; *at != '\0'; ++at) {
            if (*at != letter) continue;
            char* after = nullptr;
            const float value = platform::ReadCFloat(at + 1, &after);
            // A letter with no number after it is passed over and the search goes on; the first
            // one with a number wins. From a start of 10, "X-5" gives -5 in absolute mode and 5 in
            // relative mode.
            if (after == at + 1) continue;
            entry.end[axis] = absolute ? value : entry.start[axis] + value;
            given = true;
            break;
        }
    }
    return given;
}

void ParseMove(LookAheadEntry& entry, const char* text, int oneLineMode) {
    const bool modal = StartsWithAxisWord(text);
    const char* words = modal ? text : SkipWord(text);
    const bool absolute = entry.distanceMode == 'Z' || oneLineMode == 'Z';
    const bool g1 = StartsWith(text, "G01") || (!StartsWith(text, "G0") && StartsWith(text, "G1")) ||
                    (modal && entry.motionCode == interp::kCodeG1);
    if (g1) {
        entry.motionCode = interp::kCodeG1;
        if (!ReadEndPoint(entry, words, absolute)) return;
        const float d0 = entry.end[0] - entry.start[0];
        const float d1 = entry.end[1] - entry.start[1];
        entry.length = std::hypot(d0, d1);
        // A long segment keeps its end for the next entry but is not marked short, so it ends a
        // curve run.
        if (entry.length > g_LookAheadMaxLength) return;
        entry.direction = Degrees(std::atan2(d1, d0));
        // Brings atan2's range to 0 to 360: a move straight down the second axis gives -90, stored
        // as 270.
        if (entry.direction < 0.0f) entry.direction += 360.0f;
        entry.isShortSegment = 1;
        return;
    }
    const bool arc2 = StartsWith(text, "G02") || StartsWith(text, "G2") || (modal && entry.motionCode == interp::kCodeG2);
    const bool arc3 = StartsWith(text, "G03") || StartsWith(text, "G3") || (modal && entry.motionCode == interp::kCodeG3);
    if (arc2 || arc3) {
        ReadEndPoint(entry, words, absolute);
        // Without arc modality the earlier code stays, and a following line of bare axis words
        // continues with that one.
        if (g_ArcModal != 0) entry.motionCode = arc2 ? interp::kCodeG2 : interp::kCodeG3;
        return;
    }
    // Has to come after the other tests, because the prefix G0 also fits G01, G02 and G03.
    if (StartsWith(text, "G0") || StartsWith(text, "G53") || (modal && entry.motionCode == interp::kCodeG0)) {
        ReadEndPoint(entry, words, absolute);
        entry.motionCode = interp::kCodeG0;
    }
}

// Sums lengths and turns over entries from..from + count - 1, stopping at an entry that is
// not a short segment; the turning is reduced modulo 360.
struct RunSum {
    int entries = 0;
    float length = 0.0f;
    float turning = 0.0f;
    int sign = 0;
};

RunSum SumRun(int from, int count) {
    RunSum sum;
    // The first turn is measured from the entry before the range. At index 0 there is none, so the
    // entry is compared with itself.
    float previous = LookAheadEntryAt(from > 0 ? from - 1 : 0).direction;
    for (int i = from; i < from + count && i < g_LookAheadCount && LookAheadEntryAt(i).isShortSegment != 0; ++i) {
        int sign = 0;
        sum.turning += AngleDifference(previous, LookAheadEntryAt(i).direction, sign);
        sum.sign += sign;
        sum.length += LookAheadEntryAt(i).length;
        previous = LookAheadEntryAt(i).direction;
        ++sum.entries;
    }
    // fmod keeps the sign: 370 becomes 10 and -370 becomes -10, while a full 360 becomes 0.
    sum.turning = std::fmod(sum.turning, 360.0f);
    return sum;
}

bool Opposite(int a, int b) { return (a > 0 && b < 0) || (a < 0 && b > 0); }

}  // namespace

void BufferLookAheadLine(int i) {
    LookAheadEntry& entry = LookAheadEntryAt(i);
    entry = {};
    if (i == 0) {
        for (int axis = 0; axis < 2; ++axis) {
            // Takes both offsets off the position to get program coordinates: position 50 with
            // offsets 10 and 15 starts at 25.
            entry.start[axis] = g_AxisPosition[axis] - g_LocalOffset[axis] - g_WorkOffset[axis];
        }
        entry.distanceMode = g_DistanceMode;
        entry.motionCode = GetMotionMode();
    } else {
        const LookAheadEntry& before = LookAheadEntryAt(i - 1);
        entry.start[0] = before.end[0];
        entry.start[1] = before.end[1];
        entry.distanceMode = before.distanceMode;
        entry.motionCode = before.motionCode;
    }
    // A line without a move thus hands its start on unchanged to the next entry.
    entry.end[0] = entry.start[0];
    entry.end[1] = entry.start[1];
    entry.lineNumber = i == 0 ? g_LineCounter + 1 : LookAheadEntryAt(i - 1).lineNumber + 1;
    char* line = LookAheadLineAt(i);
    // Changes the buffered line itself; the prefix tests below know capitals only.
    for (char* c = line; *c != '\0'; ++c) *c = LookAheadUpper(*c);
    const char* text = line + std::strspn(line, " N0123456789.\t\n");
    if (*text == '\0' || std::strchr(g_CommentChars, *text) != nullptr) return;
    if (StartsWith(text, "G90") || StartsWith(text, "G91")) {
        // 'Z' stands for absolute and '[' for relative. Later entries copy the mode from this one.
        entry.distanceMode = text[2] == '0' ? 'Z' : '[';
        return;
    }
    // L90 and L91 hold for one line, so their mode stays in this local and is not passed on
    // through the entry.
    int oneLineMode = entry.distanceMode;
    if (StartsWith(text, "L90") || StartsWith(text, "L91")) {
        oneLineMode = text[2] == '0' ? 'Z' : '[';
        text += 3;
        text += std::strspn(text, " N0123456789.\t\n");
    }
    // strchr also matches the terminator, so a line with nothing after its L90 leaves here and
    // ParseMove gets no empty text.
    if (std::strchr("FSLM", *text) != nullptr) return;
    ParseMove(entry, text, oneLineMode);
    g_LineError = 0;
}

// Drops the front entry by moving the head one slot, whatever positive `count` is given; no entry
// is copied and g_LookAheadCount stays as it is.
void ShiftLookAhead(int count) {
    if (count <= 0) return;
    g_LookAheadHead = LookAheadSlot(1);
}

void DetectCurveRuns() {
    int streak = 0;
    int first = -1;
    int fresh = 0;
    float lastRadius = 0.0f;
    for (int i = 0; i < g_LookAheadCount && LookAheadEntryAt(i).isShortSegment != 0; ++i) {
        const float radius = LookAheadEntryAt(i).curveRadius;
        // Zero marks an entry not yet given a radius. Before the first of these, `streak` counts
        // how many neighbours share the latest radius.
        if (radius == 0.0f) {
            if (first < 0) first = i;
            ++fresh;
        } else if (first < 0) {
            streak = radius == lastRadius ? streak + 1 : 1;
            lastRadius = radius;
        }
    }
    if (fresh == 0) return;
    // Steps back over the run found last time so that it can grow. Radii 4, 5, 5, 0 give a first
    // of 3 and a streak of 2, so the new run starts at index 1.
    first -= streak;
    const int perWindow = g_LookAheadMinCount;
    // A window size of zero would also keep the loop below from advancing.
    if (fresh < perWindow || perWindow <= 0) return;
    int total = 0;
    RunSum previous;
    for (int start = first; start < first + fresh; start += perWindow) {
        const RunSum window = SumRun(start, perWindow);
        if (start == first) {
            // Each window is held against the one before it, not the first, so a slowly tightening
            // curve stays one run. With a deviation of 5, windows turning 20, 22 and 45 degrees
            // stop at the third, since 23 is more than 5.
            if (std::abs(window.turning) <= kStraight) return;
        } else if (Opposite(window.sign, previous.sign) ||
                   std::abs(previous.turning - window.turning) > g_LookAheadDeviation) {
            break;
        }
        previous = window;
        total += window.entries;
    }
    if (total <= 0) return;
    // Summed again as a whole, because the radius is the run's length over its angle: 10 units
    // through 90 degrees gives 10 / 1.571, about 6.37.
    const RunSum run = SumRun(first, total);
    const float radians = run.turning * std::numbers::pi_v<float> / 180.0f;
    // A run that turned a whole number of times has no radius to give.
    if (radians == 0.0f) return;
    for (int i = first; i < first + run.entries; ++i) {
        LookAheadEntryAt(i).curveAngle = std::abs(run.turning);
        // The same value goes to the whole run, which is how the next call recognises these
        // entries as one streak.
        LookAheadEntryAt(i).curveRadius = std::abs(run.length / radians);
    }
}

void ResetLookAhead() {
    g_LookAheadCount = 0;
    g_LookAheadResumeOffset = 0;
    g_LookAheadWindow = {};
    g_CurveFeedState = {};
    g_LookAheadHead = 0;
    std::memset(g_LookAheadLineSlots, 0, sizeof g_LookAheadLineSlots);
    // Zeroed entries have no radius and are not short segments, so no old run survives the reset.
    std::memset(g_LookAheadEntrySlots, 0, sizeof g_LookAheadEntrySlots);
}
