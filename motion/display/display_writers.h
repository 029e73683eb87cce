// The display record writers: each appends whole records to the display queue.
//
// Called on the writer thread (the job thread while a job runs, the user-interface thread
// otherwise). In a preview pass only the path-view records, the progress and the skip
// notices are written; every other writer returns at once. A record that finds no room in
// a normal run is dropped; the change filters then still hold the last value the screen
// was sent, so the next writer call with the new value sends it again.
#pragma once

#include <cstdint>
#include <string_view>

// ---- Modes, speeds and indicators
// The modal motion word (a word code, shown as "G01"); only when it changed.
void WriteDisplayMotionCode(int code);
// Speed slot 0 (rapid), 1 (feed) or 2 (arc) of an axis in units per minute; -1 takes the
// stored feed of that mode. Only when it differs from the last value sent, unless forced.
void WriteDisplayAxisSpeed(int axis, int slot, float value, bool force);
// Indicator record 12 with a code that carries no arguments ('Z', '[', '+', '1'); the
// codes that carry arguments write nothing here.
void WriteDisplayIndicator(char code);
// Indicator ']' with 1 while inverse-time feed is in force.
void WriteDisplayInverseTime(int flag);
// The spindle speed; only when it changed.
void WriteDisplaySpindleSpeed();

// ---- Axis and offset groups
// One state record per configured axis (its shown letter and whether that letter is not
// its own), then the end of the list.
void WriteDisplayAxisStates();
// Local offset of each present axis, the end of the list, the local offset indicator.
void WriteDisplayLocalOffsets();
// Work offset of each present axis from the third on, the end of the list, the work offset
// indicator.
void WriteDisplayWorkOffsets();
// The work mode record (0 to 6) with the first two work offsets, then the local and work
// offset groups and the distance-mode indicator.
void WriteDisplayWorkMode(int mode);
// Per configured axis: 1 when it is scaled.
void WriteDisplayScaleFlags();
// The path view's origin marker moves to the shown local offsets.
void WriteDisplayToolMarker();
// The tool of each configured changer.
void WriteDisplayTools(int tool1, int tool2);

// ---- Laser, height control and the card
void WriteDisplayLaserPower(float percent);
void WriteDisplayLaserState(int state);
void WriteDisplayThcState(int n);
void WriteDisplayThcFlag(int n);
void WriteDisplayLhcState(int n);
void WriteDisplayLhcFlag(int n);
// The screen asks the card's processor for item n (0 to 14) and shows the answer.
void WriteDisplayCardQuery(int n);

// ---- Notices and progress
void WriteDisplayWaitEnter();
void WriteDisplayRunningFile(std::string_view name);
void WriteDisplayReturningFile(std::string_view name);
void WriteDisplaySkipToLine(std::int32_t line);
void WriteDisplaySkipped(std::int32_t count);
void WriteDisplayScanOutput();
// Job progress (file position or bitmap row); only when it changed.
void WriteDisplayProgress(std::int32_t n);

// ---- Program lines
// A program line: by number only when the text is empty (and not showEmpty) or the line
// text display is off, else with its text (trailing blanks removed; empty becomes one
// blank) as record 251 + (kind & 3).
void WriteDisplayLine(std::string_view text, int kind, bool showEmpty, std::int32_t line);

// ---- Path view
// Synchronous: written, published and waited for until the path view has painted; nothing
// while path drawing is off. The image step only in a normal run with the vector laser.
void WriteDisplayViewImage(std::string_view text, int n);
void WriteDisplayViewStart(int flag, int n);
// The engraving row step: normal run with the vector laser only.
void WriteDisplayViewRow(std::int32_t row);
// Nothing when flag is set and n is 0.
void WriteDisplayViewRefresh(int flag, int n);
void WriteDisplayViewRefreshCount(int n);
void WriteDisplayViewFinish(int a, int b);
void WriteDisplayViewRebuild();

// ---- Whole-display refreshes
// Work mode group, motion code, forced speeds, axis states, scale flags, tools, laser
// state, then publish.
void WriteDisplayAll();
// Work mode group, motion code, forced speeds; unless the machine is busy, the path view
// rebuild (when path drawing is on) and publish.
void WriteDisplayAllView();
