// The compensation engine's list: switching it on and off, taking lines in and giving
// the compensated lines back in order.
#include "commands/cutter_comp.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_runtime.h"
#include "data/state/axis_positions.h"
#include "data/state/machine_busy.h"
#include "interp/motion_codes.h"
#include "interp/parse_text.h"
#include "interp/state.h"
#include "motion/move_transform.h"
#include "platform/c_numbers.h"

CCutComp g_CutterComp;

namespace {

using cutcomp::kEntryCount;

constexpr float kUnset = interp::kUnsetValue;
// A lead-in may take the last place of the list, so a line finds at most this many held.
constexpr int kMostHeldForLine = kEntryCount - 1;
constexpr int kDistanceAbsolute = 90;
constexpr int kDistanceIncremental = 91;

bool IsMove(int kind) { return kind >= cutcomp::kRapid && kind <= cutcomp::kCounterClockwise; }
bool IsArc(int kind) { return kind == cutcomp::kClockwise || kind == cutcomp::kCounterClockwise; }

// Appends a word, its letter and its number with `decimals` places and a blank, at `*at`
// within a line of kTextSize. The numbers are written as "%.4f" would write them in the
// "C" locale, without switching the thread's locale for every word of every line.
void AppendWord(char* line, int* at, char letter, double value, int decimals) {
    char* const end = line + cutcomp::kTextSize - 2;
    char* out = line + *at;
    if (out >= end) return;
    *out++ = letter;
    const std::to_chars_result written = std::to_chars(out, end, value, std::chars_format::fixed, decimals);
    if (written.ec != std::errc()) {
        line[*at] = '\0';
        return;
    }
    out = written.ptr;
    *out++ = ' ';
    *out = '\0';
    *at = static_cast<int>(out - line);
}

// A value as a line writes it: one that rounds to zero is written as zero, not "-0.0000".
double Written(float value) { return std::abs(value) < 0.00005f ? 0.0 : static_cast<double>(value); }

// Whether the line, past its line number and the G40 word, holds words of its own.
bool HoldsMoreThanG40(const char* text) {
    const char* word = text + std::strspn(text, " N0123456789.\t\n");
    word += 1 + std::strspn(word + 1, "0123456789.");
    word += std::strspn(word, " \t\r\n");
    return *word != '\0' && !interp::IsCommentChar(*word);
}

}  // namespace

CCutComp::CCutComp() {
    std::memset(m_Entries, 0, sizeof m_Entries);
    m_MotionMode = interp::kCodeG0;
    m_LeadIn = 0;
    m_Flushing = 0;
    m_DistanceMode = kDistanceAbsolute;
    m_SideSign = 1;
    m_CompCode = 0;
    m_EntryCount = 0;
    m_LeadInState = 0;
    m_MoveCount = 0;
    std::memset(m_MoveIndex, 0, sizeof m_MoveIndex);
    m_Radius = 0.0f;
    m_MaxJoinGap = 0.0f;
    m_Tolerance = 0.0005f;
    m_ReverseJoinLimit = 0.1f;
    m_JoinArcTolerance = 0.003f;
    std::memset(m_WorkOffsetAtStart, 0, sizeof m_WorkOffsetAtStart);
    std::memset(m_LocalOffsetAtStart, 0, sizeof m_LocalOffsetAtStart);
}

void CCutComp::TakeSettings() {
    m_LeadIn = g_CutCompOptions.t != 0 ? 1 : 0;
    m_SideSign = g_CutCompOptions.d < 0 ? -1 : 1;
    m_Tolerance = g_CutCompOptions.e;
    m_JoinArcTolerance = g_CutCompOptions.tolerance[0];
    m_ReverseJoinLimit = g_CutCompOptions.tolerance[1];
}

void CCutComp::SetCutterComp(int code, float radius) {
    TakeSettings();
    m_CompCode = code;
    m_Radius = radius * static_cast<float>(m_SideSign);
    m_MaxJoinGap = 10.0f * std::abs(m_Radius);
    // A G40 inside a line the compensation passed through ("G17 G40 G49") switches it
    // off while moves are still held: they are given back, not stranded.
    if (m_Radius == 0.0f && m_EntryCount > 0) m_Flushing = 1;
}

void CCutComp::GetCompensation(int* code, float* radius) const {
    *code = m_CompCode;
    *radius = m_Radius;
}

void CCutComp::Reset() {
    m_EntryCount = 0;
    m_MoveCount = 0;
    m_LeadInState = 0;
    m_Flushing = 0;
    m_Radius = 0.0f;
}

void ResetCutterComp() {
    g_CutterComp.Reset();
    g_CutterComp.SetCutterComp(0, 0.0f);
}

void CCutComp::BeginEntry(CutPathEntry& entry, const char* text) {
    const bool first = m_EntryCount == 0;
    if (first) {
        std::memcpy(m_WorkOffsetAtStart, g_WorkOffset, sizeof m_WorkOffsetAtStart);
        std::memcpy(m_LocalOffsetAtStart, g_LocalOffset, sizeof m_LocalOffsetAtStart);
        m_MotionMode = g_MotionMode;
        m_DistanceMode = g_DistanceMode == app::kDistanceIncremental ? kDistanceIncremental : kDistanceAbsolute;
    }
    for (int slot = 0; slot < app::kMaxAxes; ++slot) {
        entry.Start[slot] = first ? g_AxisPosition[slot] - g_WorkOffset[slot] - g_LocalOffset[slot]
                                  : m_Entries[m_EntryCount - 1].ProgEnd[slot];
        entry.End[slot] = 0.0f;
    }
    if (first && g_AxisMapActive != 0) {
        float unmapped[app::kMaxAxes];
        std::memcpy(unmapped, entry.Start, sizeof unmapped);
        for (int slot = 0; slot < app::kMaxAxes; ++slot) {
            const int from = g_AxisMapTable[slot];
            if (from >= 0 && from < app::kMaxAxes) entry.Start[slot] = unmapped[from];
        }
    }
    entry.Kind = cutcomp::kPassThrough;
    entry.CentreX = 0.0f;
    entry.CentreY = 0.0f;
    entry.JoinKind = cutcomp::kJoinNone;
    entry.IsLeadIn = 0;
    entry.Length = kUnset;
    entry.Angle = kUnset;
    entry.Feed = 0.0f;
    entry.GivenAxes = 0;
    cutcomp::CopyText(entry.Text, text);
}

int CCutComp::AddLine(const char* text) {
    if (m_Radius == 0.0f) return 0;
    CutPathEntry entry;
    BeginEntry(entry, text);
    const int classified = ClassifyLine(entry);
    if (classified < 0 || g_LineError != 0) {
        if (g_LineError == 0) {
            g_LineError = classified == -2 ? interp::kErrorCutCompAxisMaps : interp::kErrorCutCompHelical;
        }
        return 1;
    }
    if (entry.Kind == cutcomp::kCompOff) {
        m_Flushing = 1;
        m_Radius = 0.0f;
        m_CompCode = 0;
        // The rest of a "G40 G0 X1" line is the program's first uncompensated move: it
        // runs, in order, once everything held has been given back.
        if (!HoldsMoreThanG40(entry.Text)) return 1;
        entry.Kind = cutcomp::kPassThrough;
        std::memcpy(entry.End, entry.Start, sizeof entry.End);
    }
    std::memcpy(entry.ProgStart, entry.Start, sizeof entry.ProgStart);
    std::memcpy(entry.ProgEnd, entry.End, sizeof entry.ProgEnd);
    if (m_EntryCount >= kMostHeldForLine) {
        g_LineError = interp::kErrorCutCompBufferFull;
        return 1;
    }
    if (m_LeadInState == 0 && entry.Kind != cutcomp::kPassThrough) m_LeadInState = 1;
    if (m_LeadIn == 1 && m_LeadInState == 1) {
        m_LeadInState = 2;
        CutPathEntry leadIn = entry;
        OffsetEntry(leadIn);
        leadIn.Kind = cutcomp::kPassThrough;
        leadIn.IsLeadIn = 1;
        platform::FormatC(leadIn.Text, sizeof leadIn.Text, "L90 G1 %c%.4f %c%.4f", g_AxisLetters[0],
                          Written(leadIn.Start[0]), g_AxisLetters[1], Written(leadIn.Start[1]));
        AppendEntry(leadIn);
    }
    if (AppendEntry(entry) == 0) g_LineError = interp::kErrorCutCompIntersection;
    return 1;
}

int CCutComp::AppendEntry(const CutPathEntry& entry) {
    // Three indexed moves are given back before the next move may come.
    if (IsMove(entry.Kind) && m_MoveCount >= 3) return 0;
    const int position = m_EntryCount;
    m_Entries[position] = entry;
    ++m_EntryCount;
    CutPathEntry& added = m_Entries[position];
    if (!IsMove(added.Kind)) return 1;
    OffsetEntry(added);
    m_MoveIndex[m_MoveCount++] = position;
    if (m_MoveCount >= 2) {
        const int previous = m_MoveIndex[m_MoveCount - 2];
        if (JoinEntries(m_Entries[previous], added) == 0) return 0;
        MoveHeldLines(previous, position);
    }
    if (m_MoveCount == 3 && DropReversed() == 0) return 0;
    return 1;
}

void CCutComp::RemoveHead() {
    const bool headIndexed = m_MoveCount > 0 && m_MoveIndex[0] == 0;
    std::memmove(&m_Entries[0], &m_Entries[1], sizeof(CutPathEntry) * static_cast<std::size_t>(m_EntryCount - 1));
    --m_EntryCount;
    if (headIndexed) {
        m_MoveIndex[0] = m_MoveIndex[1];
        m_MoveIndex[1] = m_MoveIndex[2];
        --m_MoveCount;
    }
    for (int index = 0; index < m_MoveCount; ++index) --m_MoveIndex[index];
}

void CCutComp::FormatMove(const CutPathEntry& entry, char* line, bool withFeed) const {
    std::memcpy(line, "L90 ", 5);
    int at = 4;
    AppendWord(line, &at, 'G', entry.Kind, 0);
    const int axes = GetAxisCount();
    for (int slot = 0; slot < axes; ++slot) {
        if (entry.End[slot] == kUnset || g_AxisLetters[slot] == ' ' || g_AxisLetters[slot] == '\0') continue;
        // Only the plane's axes are offset; another axis the line left alone stays where
        // the machine has it, which a passed-through line (a G28) may have changed.
        if (slot >= 2 && (entry.GivenAxes & (1u << slot)) == 0) continue;
        AppendWord(line, &at, g_AxisLetters[slot], Written(entry.End[slot]), 4);
    }
    if (IsArc(entry.Kind)) {
        AppendWord(line, &at, 'I', Written(entry.CentreX - entry.Start[0]), 4);
        AppendWord(line, &at, 'J', Written(entry.CentreY - entry.Start[1]), 4);
    }
    if (withFeed && entry.Feed != 0.0f) AppendWord(line, &at, 'F', entry.Feed, 1);
}

int CCutComp::TakeOutputLine(char* line, char* shown) {
    line[0] = '\0';
    shown[0] = '\0';
    if (m_Flushing == 0 && m_MoveCount <= 2) return cutcomp::kOutputNone;
    if (m_EntryCount == 0) {
        m_Flushing = 0;
        m_MoveCount = 0;
        m_LeadInState = 0;
        return cutcomp::kOutputNone;
    }
    CutPathEntry& head = m_Entries[0];
    cutcomp::CopyText(shown, head.Text);
    if (head.Kind == cutcomp::kPassThrough || head.Kind == cutcomp::kDropped) {
        cutcomp::CopyText(line, head.Text);
        const int result = head.Kind == cutcomp::kDropped ? cutcomp::kOutputShowOnly
                           : head.IsLeadIn != 0            ? cutcomp::kOutputHidden
                                                           : cutcomp::kOutputShown;
        RemoveHead();
        return result;
    }
    FormatMove(head, line, true);
    head.Feed = 0.0f;
    if (head.JoinKind == cutcomp::kJoinNone) {
        RemoveHead();
        return cutcomp::kOutputShown;
    }
    // The head stays as its joining move: from its end round the programmed corner (or
    // straight) to the next entry's start, with the other axes where the move left them.
    head.Kind = head.JoinKind;
    head.CentreX = head.ProgEnd[0];
    head.CentreY = head.ProgEnd[1];
    head.Start[0] = head.End[0];
    head.Start[1] = head.End[1];
    head.End[0] = m_Entries[1].Start[0];
    head.End[1] = m_Entries[1].Start[1];
    head.Text[0] = '\0';
    head.JoinKind = cutcomp::kJoinNone;
    const double startRadius = std::hypot(head.Start[0] - head.CentreX, head.Start[1] - head.CentreY);
    const double endRadius = std::hypot(head.End[0] - head.CentreX, head.End[1] - head.CentreY);
    if (std::abs(startRadius - endRadius) > m_JoinArcTolerance) head.Kind = cutcomp::kFeed;
    return cutcomp::kOutputHidden;
}

int CCutComp::PeekOutputLine(char* line) const {
    line[0] = '\0';
    if (m_EntryCount == 0) return 0;
    const CutPathEntry& head = m_Entries[0];
    if (IsMove(head.Kind)) {
        FormatMove(head, line, false);
    } else {
        cutcomp::CopyText(line, head.Text);
    }
    return 1;
}
