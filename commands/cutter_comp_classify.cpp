// What a held line is to the compensation: a rapid, a feed move, an arc, the end of the
// compensation, or a line passed through as it stands; and where a move ends.
//
// A line is a move only when its first word is exactly G0, G1, G2, G3 or G53 (G00 to G03
// alike) or an axis word continuing the modal motion. Comparing code texts by prefix
// would make G20 to G28 arcs and G04 a rapid: the unit changes and homing would be cut
// as chords and a dwell's seconds would become a move.
#include <cmath>
#include <cstring>

#include "data/settings/settings.h"
#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/texts/app_object.h"
#include "interp/command_values.h"
#include "commands/arc_commands.h"
#include "commands/axis_arguments.h"
#include "commands/cutter_comp.h"
#include "interp/motion_codes.h"
#include "interp/parse_text.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "motion/move_transform.h"

namespace {

constexpr char kLeadingSkip[] = " N0123456789.\t\n";
constexpr int kCodeL11 = 760110;
constexpr int kCodeL12 = 760120;
constexpr int kCodeL13 = 760130;
constexpr int kCodeL90 = 760900;
constexpr int kCodeL91 = 760910;
constexpr int kDistanceAbsolute = 90;
constexpr int kDistanceIncremental = 91;

// Argument slots of a move line: the axes, then I, J, F, K and R.
constexpr int kSlotI = interp::kAxisArgumentSlots;
constexpr int kSlotJ = kSlotI + 1;
constexpr int kSlotF = kSlotI + 2;
constexpr int kSlotK = kSlotI + 3;
constexpr int kSlotR = kSlotI + 4;
constexpr int kMoveSlots = kSlotR + 1;

// Results of ClassifyLine and ClassifyMove.
constexpr int kClassified = 0;
constexpr int kHelical = -1;
constexpr int kAxisMaps = -2;
constexpr int kErrorSet = -3;

bool IsAxisLetter(char c) { return c != ' ' && c != '\0' && std::strchr(g_AxisLetters, c) != nullptr; }

// The word code of the word at `word` (0 for none or a malformed word).
int FirstWordCode(const char* word) { return *word == '\0' ? 0 : WordCode(word, 1); }

// Past the command word at `word`: its letter and its number.
const char* SkipWord(const char* word) {
    const char* text = word + 1;
    text += std::strspn(text, "0123456789.");
    return text + std::strspn(text, " \t\n");
}

// Whether ArcCentreFromRadius reads its start as a machine position (it takes the
// program's distance mode at the time of the line, which the held line does not run in).
bool CentreTakesMachineStart() {
    return !(g_DistanceModeOnce == app::kDistanceIncremental ||
             (g_DistanceMode == app::kDistanceIncremental && g_DistanceModeOnce != app::kDistanceAbsolute));
}

// The line without the words of the first two axis letters: a letter of theirs starts a
// skip, any other letter ends it.
void DropPlaneWords(char* text) {
    const char first = g_AxisLetters[0];
    const char second = g_AxisLetters[1];
    bool skipping = false;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        const char c = *in;
        if (c == first || c == second) {
            skipping = true;
        } else if (c >= 'A' && c <= 'Z') {
            skipping = false;
        }
        if (!skipping) *out++ = c;
    }
    *out = '\0';
}

}  // namespace

int CCutComp::ClassifyMove(CutPathEntry& entry, const char* rest, bool machineCoordinates) {
    char words[cutcomp::kTextSize];
    cutcomp::CopyText(words, rest);
    if (!ParseAxisArguments(words, "IJFKR", kMoveSlots)) return kErrorSet;
    if (Given(g_CommandValues[kSlotK])) return kHelical;
    const bool incremental = m_DistanceMode == kDistanceIncremental && !machineCoordinates;
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        float value = g_CommandValues[slot];
        if (!Given(value)) {
            entry.End[slot] = entry.Start[slot];
            continue;
        }
        entry.GivenAxes |= 1u << slot;
        if (machineCoordinates) value -= m_WorkOffsetAtStart[slot] + m_LocalOffsetAtStart[slot];
        const float scale = g_ScaleFactor[slot];
        entry.End[slot] = incremental ? entry.Start[slot] + value * scale
                                      : (value - g_ScaleCentre[slot]) * scale + g_ScaleCentre[slot];
    }
    const float i = g_CommandValues[kSlotI];
    const float j = g_CommandValues[kSlotJ];
    entry.CentreX = entry.Start[0] + (Given(i) ? i : 0.0f);
    entry.CentreY = entry.Start[1] + (Given(j) ? j : 0.0f);
    const float f = g_CommandValues[kSlotF];
    entry.Feed = Given(f) ? f : 0.0f;
    const float radius = g_CommandValues[kSlotR];
    if ((entry.Kind == cutcomp::kClockwise || entry.Kind == cutcomp::kCounterClockwise) && Given(radius)) {
        // A radius arc is cut round the same centre G2 and G3 would give it.
        const bool wholeCircle = entry.End[0] == entry.Start[0] && entry.End[1] == entry.Start[1];
        PlanePoint start{entry.Start[0], entry.Start[1]};
        if (CentreTakesMachineStart()) {
            start.x += g_WorkOffset[0] + g_LocalOffset[0];
            start.y += g_WorkOffset[1] + g_LocalOffset[1];
        }
        const int direction = entry.Kind == cutcomp::kClockwise ? interp::kClockwise : interp::kCounterClockwise;
        const PlanePoint centre = ArcCentreFromRadius(start, radius, {entry.End[0], entry.End[1]}, direction);
        if (wholeCircle || !Given(centre.x)) {
            g_LineError = interp::kErrorArcRadius;
            return kErrorSet;
        }
        entry.CentreX = centre.x;
        entry.CentreY = centre.y;
    }
    return kClassified;
}

int CCutComp::ClassifyLine(CutPathEntry& entry) {
    CMorvexApp::UpperCaseOutsideQuotes(entry.Text);
    const int distanceBefore = m_DistanceMode;
    bool keepDistance = false;
    const char* word = entry.Text + std::strspn(entry.Text, kLeadingSkip);
    if (interp::IsCommentChar(*word)) word = "";
    int code = FirstWordCode(word);
    if (code == kCodeL90 || code == kCodeL91) {
        m_DistanceMode = code == kCodeL90 ? kDistanceAbsolute : kDistanceIncremental;
        word = SkipWord(word);
        word += std::strspn(word, kLeadingSkip);
        code = FirstWordCode(word);
    }
    const bool axisWord = IsAxisLetter(*word);
    const char* rest = word;
    bool machineCoordinates = false;
    int kind = cutcomp::kPassThrough;
    if (*word != '\0' && std::strchr("MLFSTP", *word) != nullptr) {
        if (code == kCodeL11 || code == kCodeL12 || code == kCodeL13) {
            m_DistanceMode = distanceBefore;
            return kAxisMaps;
        }
    } else if (*word == '\0' || interp::IsCommentChar(*word)) {
        kind = cutcomp::kPassThrough;
    } else if (code == cutcomp::kCodeG40) {
        kind = cutcomp::kCompOff;
    } else if (code == cutcomp::kCodeG53) {
        kind = cutcomp::kRapid;
        machineCoordinates = true;
        m_MotionMode = interp::kCodeG0;
        rest = SkipWord(word);
    } else if (code == interp::kCodeG1 || (axisWord && m_MotionMode == interp::kCodeG1)) {
        kind = cutcomp::kFeed;
        m_MotionMode = interp::kCodeG1;
    } else if (code == interp::kCodeG2 || (axisWord && m_MotionMode == interp::kCodeG2)) {
        kind = cutcomp::kClockwise;
        if (g_ArcModal != 0) m_MotionMode = interp::kCodeG2;
    } else if (code == interp::kCodeG3 || (axisWord && m_MotionMode == interp::kCodeG3)) {
        kind = cutcomp::kCounterClockwise;
        if (g_ArcModal != 0) m_MotionMode = interp::kCodeG3;
    } else if (code == interp::kCodeG0 || (axisWord && m_MotionMode == interp::kCodeG0)) {
        kind = cutcomp::kRapid;
        m_MotionMode = interp::kCodeG0;
    } else if (code == cutcomp::kCodeG90 || code == cutcomp::kCodeG91) {
        m_DistanceMode = code == cutcomp::kCodeG90 ? kDistanceAbsolute : kDistanceIncremental;
        keepDistance = true;
    }
    entry.Kind = kind;
    if (kind >= cutcomp::kRapid && !axisWord) rest = SkipWord(word);

    int result = kClassified;
    if (kind >= cutcomp::kRapid) {
        result = ClassifyMove(entry, rest, machineCoordinates);
    } else {
        std::memcpy(entry.End, entry.Start, sizeof entry.End);
    }
    if (result == kClassified && (kind == cutcomp::kRapid || kind == cutcomp::kFeed) &&
        entry.End[0] == entry.Start[0] && entry.End[1] == entry.Start[1]) {
        entry.Kind = cutcomp::kPassThrough;
        DropPlaneWords(entry.Text);
    }
    if (!keepDistance) m_DistanceMode = distanceBefore;
    return result;
}
