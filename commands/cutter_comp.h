// Cutter radius compensation: the engine that offsets a job's moves and arcs sideways by
// the tool radius, working on program text.
//
// While compensation is on, the job runner hands every line of a job file to AddLine and
// executes the lines TakeOutputLine gives back: moves rewritten as absolute "L90 Gn"
// lines whose corners meet, joining moves inserted, moves that the offset reverses
// dropped, and the other lines passed through in order. A move is given back only once
// the two moves after it are known, since both its ends depend on its neighbours. The
// list is a fixed array inside the engine: nothing is allocated per line.
//
// Job thread only (the runner, G40 to G42, the probing commands and the restart preamble
// all run there). No locks.
#pragma once

#include <cstring>

#include "data/settings/settings.h"

namespace interp {
constexpr int kErrorCutCompHelical = 14;
constexpr int kErrorCutCompBufferFull = 51;
constexpr int kErrorCutCompIntersection = 52;
constexpr int kErrorCutCompAxisMaps = 76;
}  // namespace interp

namespace cutcomp {
// Word codes the compensation reads a line by.
constexpr int kCodeG40 = 710400;
constexpr int kCodeG53 = 710530;
constexpr int kCodeG90 = 710900;
constexpr int kCodeG91 = 710910;

constexpr int kEntryCount = 100;
constexpr int kTextSize = 256;

// Kinds of a held line.
constexpr int kRapid = 0;
constexpr int kFeed = 1;
constexpr int kClockwise = 2;
constexpr int kCounterClockwise = 3;
constexpr int kPassThrough = -1;
constexpr int kDropped = -2;
constexpr int kCompOff = -3;

// Joins after a move: none, a straight joining move, a joining arc either way.
constexpr int kJoinNone = 0;
constexpr int kJoinStraight = 1;
constexpr int kJoinClockwise = 2;
constexpr int kJoinCounterClockwise = 3;

// Results of TakeOutputLine.
constexpr int kOutputNone = 0;
constexpr int kOutputShown = 1;
constexpr int kOutputHidden = 2;
constexpr int kOutputShowOnly = 3;

// Copies a line text into a buffer of kTextSize, cut to fit. Lines pass through the
// engine on every step of a job, so this is a plain copy, not a formatted print.
inline void CopyText(char* out, const char* text) {
    const std::size_t length = strnlen(text, kTextSize - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}
}  // namespace cutcomp

// One held line. Coordinates are program coordinates (machine position less the local
// and work offsets) in program units, per axis slot; 1e8 is unset.
struct CutPathEntry {
    int Kind;      // cutcomp::kRapid ... kCompOff
    int JoinKind;  // cutcomp::kJoin...: how this move meets the next
    int IsLeadIn;  // 1 for the generated lead-in line
    float Start[app::kMaxAxes];  // compensated (only slots 0 and 1 differ from ProgStart)
    float End[app::kMaxAxes];
    float ProgStart[app::kMaxAxes];  // programmed: the previous entry's ProgEnd
    float ProgEnd[app::kMaxAxes];
    float CentreX;  // arc centre, absolute
    float CentreY;
    float Length;  // of the compensated straight move; 1e8 for arcs
    float Angle;   // its direction in degrees, 0 to below 360; 1e8 for arcs
    float Feed;    // the line's F value, 0 when none
    unsigned GivenAxes;  // bit per axis slot the line gave a word for
    char Text[cutcomp::kTextSize];
};

class CCutComp {
public:
    CCutComp();
    virtual ~CCutComp() = default;

    // code 0 off, 1 G41, 2 G42; `radius` in program units, positive for G41 and
    // negative for G42. The side sign and the tolerances are taken from the settings
    // ("CUTCOMP=") here, so a settings change applies to the next compensated block.
    void SetCutterComp(int code, float radius);
    void GetCompensation(int* code, float* radius) const;
    bool IsActive() const { return m_Radius != 0.0f; }

    // Takes one program line: 0 when compensation is off (nothing done), else 1; a line
    // the compensation cannot take sets the line's error.
    int AddLine(const char* text);
    // The next line to give back into `line` and the text to show for it into `shown`
    // (both kTextSize): cutcomp::kOutput... (none, execute and show, execute without
    // showing, show and count only).
    int TakeOutputLine(char* line, char* shown);
    // The line the next TakeOutputLine would give, without its feed word and without
    // changing anything; 0 when nothing is held.
    int PeekOutputLine(char* line) const;
    // Empties the list and switches compensation off.
    void Reset();

    // Offsets the binary point file `path` (48-byte point records) as one chain of
    // straight moves by `radius` in the plane of its values `xValue` and `yValue` (0 to
    // 2), `thirdValue` carried along; the radius is negated when `sign1` and `sign2` have
    // the same sign; the absolute radius is added to value `liftValue` (-1 none). The
    // file is replaced whole or not at all. 1 done, 0 failed.
    int OffsetPointFile(const char* path, float radius, int xValue, int yValue, int thirdValue, int sign1,
                        int sign2, int liftValue);

    // Read-only views for the tests and the restart preamble.
    int EntryCount() const { return m_EntryCount; }
    const CutPathEntry& Entry(int index) const { return m_Entries[index]; }

private:
    int ClassifyLine(CutPathEntry& entry);
    int ClassifyMove(CutPathEntry& entry, const char* rest, bool machineCoordinates);
    void OffsetEntry(CutPathEntry& entry) const;
    int JoinEntries(CutPathEntry& prev, CutPathEntry& next) const;
    void JoinStraights(CutPathEntry& prev, CutPathEntry& next) const;
    void JoinStraightAndArc(CutPathEntry& prev, CutPathEntry& next) const;
    void JoinArcs(CutPathEntry& prev, CutPathEntry& next) const;
    int CheckTrim(const CutPathEntry& prev, const CutPathEntry& next, const double point[2]) const;
    static bool IsReversed(const CutPathEntry& entry);
    int DropReversed();
    void MoveHeldLines(int first, int second);
    void BeginEntry(CutPathEntry& entry, const char* text);
    // Appends a move or a passed line, offsets and joins a move: steps shared by AddLine
    // and the point file. 0 when a join failed.
    int AppendEntry(const CutPathEntry& entry);
    void RemoveHead();
    void FormatMove(const CutPathEntry& entry, char* line, bool withFeed) const;
    void TakeSettings();

    CutPathEntry m_Entries[cutcomp::kEntryCount];
    int m_MotionMode;
    int m_LeadIn;
    int m_Flushing;
    int m_DistanceMode;
    int m_SideSign;
    int m_CompCode;
    int m_EntryCount;
    int m_LeadInState;
    int m_MoveCount;
    int m_MoveIndex[3];
    float m_Radius;
    float m_MaxJoinGap;
    float m_Tolerance;
    float m_ReverseJoinLimit;
    float m_JoinArcTolerance;
    float m_WorkOffsetAtStart[app::kMaxAxes];
    float m_LocalOffsetAtStart[app::kMaxAxes];
};

// The one compensation engine of the process.
extern CCutComp g_CutterComp;

// Switches compensation off and forgets everything held (the start state, for tests and
// the end of every job).
void ResetCutterComp();
