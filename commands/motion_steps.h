// The steps the motion commands share: targets, axis marks, the feed of the line and the
// moves to stored positions, homes and tools.
#pragma once

namespace interp {
// Argument slots after the axes: the position words P, H, T and the laser word L.
constexpr int kSlotP = 8;
constexpr int kSlotH = 9;
constexpr int kSlotT = 10;
constexpr int kSlotL = 11;
// PositionIndex when no position word was given, and when the index was refused.
constexpr int kNoPosition = -1;
constexpr int kBadPosition = -2;
// g_MoveKind of a move in machine coordinates.
constexpr int kMoveKindMachine = 53;
}  // namespace interp

// The moves of a tilting head, a tangential knife and a rotating saw
// are not part of this controller yet: a line that needs one ends with error 31 rather
// than moving as a plain straight move. Returns `needed`.
bool RefuseUnbuilt(bool needed);
// The tangential knife is on or in a swivel mode.
bool KnifeEngaged();
// The stages of G0 and G53: the words in the parse stage (kBadPosition then); in the
// execute stage the knife lifted (during a screen jog too when `liftWhileJogging`), then
// the record the line names, kNoPosition, or kBadPosition when the line cannot move (its
// error set).
int RapidStage(char* text, bool liftWhileJogging);

// Every axis target becomes unset (the dwell and arc slots are left).
void ClearAxisTargets();
// The next move is absolute whatever the distance mode.
void ForceAbsoluteOnce();
// The stored rates of the feed mode (motion::kFeedRapid, kFeedNormal) come back.
void RestoreStoredRates(int feedMode);
// The line's F word, when it has one, for the axes of g_FeedAxisMask: a rapid rate for
// motion::kFeedRapid; for kFeedNormal the inverse-time feed under G93, else the feed.
void ApplyLineFeed(int feedMode);
// Axis slot `slot` gets `value` as target and is marked commanded.
void SetAxisTarget(int slot, float value);
bool IsVerticalAxis(int slot);
// Picks of axis slots for MoveAxes.
using AxisPick = bool (*)(int slot);
bool AllAxes(int slot);
bool LevelAxes(int slot);  // every axis that is not vertical

// Moves the picked axes to their `ends` (unset: stays), absolute, with the line's feed of
// `feedMode` when it is 0 or above. Nothing when none of them has an end, or when an
// earlier move of the line was refused.
void MoveAxes(const float* ends, AxisPick pick, int feedMode, int mapping, int offsets);
// The value a position record stores for an axis slot; unset when none.
float StoredAxisValue(int index, int slot);

// The record the P, H or T word selects; kNoPosition when none was given; kBadPosition,
// with error 3 set, when it lies outside the records.
int PositionIndex();
// Whether the record index is one of the homes.
bool IsHomeIndex(int index);

// The rapid (G0) or feed (G1) move to a stored record, in program coordinates: a home
// becomes the program origin, a position or tool is reached with its lift, axis words
// are offsets from it. Stops at the first refused move.
void MoveToHome(int index);
void MoveToStoredPosition(int index, int feedMode);
