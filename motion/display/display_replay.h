// The replay of display records up to the record the engine runs, without the screen's
// toolkit: line numbers, line texts and notices are handled here, every other record is
// handed to the screen's sink (the work mode and work offsets are noted on the way).
#pragma once

#include <atomic>
#include <cstdint>

#include "motion/display/display_reader.h"

// Records one call replays at most, so a burst never blocks the screen for long.
inline constexpr int kReplayBatch = 500;

// The line number the replay has reached (records 250 to 254); 0 at start-up.
extern std::atomic<std::int32_t> g_ShownLine;

// The work mode (0 to 6) and the work offsets the replay last showed, per axis; -1 before
// any work mode record. A stopped job takes them back: the machine stopped where the
// screen was, not where the planner had got to. The records still reach the sink.
extern std::atomic<int> g_ShownWorkMode;
extern std::atomic<float> g_ShownWorkOffset[kDisplayAxes];

// What the screen does with the records this layer does not handle itself.
class DisplayReplaySink {
public:
    virtual ~DisplayReplaySink() = default;
    virtual void OnDisplayRecord(const DecodedDisplayRecord& record) = 0;
};

// Replays pending records until the read position reaches the shared display position
// (nothing while it is -1) or kReplayBatch records are done; returns how many were done.
// A null sink drops the records that are not handled here.
int ReplayDisplayRecords(DisplayReplaySink* sink);

// The replay has reached the display position the engine published (or no record runs).
bool DisplayReplayCaughtUp();

void ResetDisplayReplay();
