// The writers of the segment ring: each fills the record at the write index, plans it and
// hands it on. Move, dwell and wait, command, synchronisation and end-of-job records, and
// the output and action words that ride with the next record.
//
// Job thread (or the user-interface thread for typed commands while no job runs). Each
// writer first waits for room (motion_queue.h); when that wait gives up, or in a preview
// run, it writes nothing: the record is dropped on purpose while a run is cancelled.
#pragma once

#include <cstdint>

#include "data/settings/settings.h"

namespace motion {
// Words of the command record that switches the engine's slow loops for switch and probe
// moves.
constexpr int kCommandSlowLoops = 10;
// The command whose record runs at kCommandFastRate instead of the minimum rate.
constexpr int kCommandFastRecord = 13;
constexpr int kCommandFastRate = 200;
// Dwell and wait ticks per second, on either card: the engine runs dwell ticks at this
// speed whatever the card's clock.
constexpr int kDwellTicksPerSecond = 200;
// The pulse output's actions a record carries (SetRecordAction).
constexpr int kActionPulsesOn = 1;
constexpr int kActionPulsesOff = 2;
constexpr int kActionPulsesOffAfterBurst = 3;
constexpr int kActionPulsesFollowFeed = 4;
// The command record that sets the pulse rate: first word the rate (0 to 99), second the
// engine's pulse base value.
constexpr int kCommandPulseRate = 16;
}  // namespace motion

// One-shot kind of the next move's records (0, 1 move to switches, 2 move to a limit); the
// move executor clears it after each move, with the probe flags (g_ProbeFlagsNext) and
// the slow loop count (g_SlowLoopsNext) of the settings.
extern int g_RecordKindNext;
// The engine's slow loops are switched on (by a switch or probe move).
extern int g_SlowModeActive;
// 0 below card firmware 4, else 1: passed on with the slow-loop command.
extern int g_ProbeEngineVar;
// Laser power word for the next move record, -1 none, and the laser mode (1 vector laser,
// 3 pulse dwells); the power ratio of laser feed moves is g_LaserPowerRatio.
extern int g_PendingLaserId;
extern int g_LaserMode;
// The scan word of every linear record queued from here on: the direction of the laser
// raster line being scanned (1 forward, 2 backward), 0 while no raster scan runs. The
// engine fires the scan trigger only inside records that carry it.
extern int g_ScanSyncNext;
// Backlash: a one-shot take-up per axis (-1 none) and each axis's last direction.
extern int g_BacklashOverride[app::kMaxAxes];
extern int g_LastAxisDir[app::kMaxAxes];

// One move record from the segment of move_segment.h.
void QueueLinearMove(int displayPos);
// A dwell of g_MoveTarget[8] seconds, or, when that slot is unset, a wait for the inputs
// (operatorWait 0) or for the operator (1).
void QueueDwell(int displayPos, int operatorWait, int interruptible);
// A dwell of `seconds` at the display write position when it makes at least one tick;
// returns 0 when it queued one, else the tick count (0 or less).
int QueueDwellSeconds(double seconds);
void QueueCommandRecord(int code, int a1, int a2, int a3, int a4, int a5, int displayPos);
// The synchronisation record of a deferred command; released at once with the record
// before it, and the deferred state becomes 2 (sync queued).
void QueueSyncRecord(int displayPos);
// All 16 record outputs take their pending values with the next record written here.
void QueueOutputBits();
// The timer and laser action word of the next record written, when the timer output
// follows the feed.
void SetRecordAction(int action);
// Ends the job in the ring: the record before is released, this one becomes the marker.
void QueueEndMarker(int displayPos);

// The words above back to their start-up values.
void ResetRecordWriterState();
