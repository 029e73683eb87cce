// A job run for its trace: the job file through the job runner, the real engine of the
// driver plug-in and the simulated card, with the machine of a program folder; the ring
// records the engine started, the display records they showed, the card commands and the
// card's steps per second of card time come back as text.
//
// The machine is the program folder's as the controller's start-up brings it up, with a
// card (the simulated one) in place of demo mode. The card clock runs by hand, one
// interrupt's worth of ticks at a time, on the calling thread, and every time in the trace
// is card time: two runs of one job give the same text on any machine. Test-only: the
// program folder's files are copied into a temporary folder, the controller's globals are
// the process's own, and one trace runs at a time.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/shared/motion_record.h"

namespace jobtrace {

struct TraceRequest {
    // A program folder: its files make the machine (MORVEX.INI, CNC.MAC, CNC.POS, ...).
    std::string machineFolder;
    std::string jobFile;
    // Files the job calls (sub-programs), copied beside it.
    std::vector<std::string> extraFiles;
    // The trace ends once the engine has started this many records (0: the whole job).
    int recordLimit = 0;
    // Every card command on a line of its own, instead of one line per record's ticks.
    bool everyCommand = false;
    // Where the driver plug-in is; empty: the folder of the running program.
    std::string pluginFolder;
    // The temporary program folder stays, with what the job and the exit wrote there.
    bool keepFolder = false;
};

using RecordBytes = std::array<std::uint8_t, sizeof(MotionRecord)>;

struct TraceOutcome {
    // Empty when the job ran; else why no trace could be made (bring-up, a job that
    // never ended).
    std::string failure;
    std::string text;
    int lineError = 0;
    // The records in the order the engine took them, the end marker last.
    std::vector<RecordBytes> records;
    bool cut = false;  // the record limit ended the trace
    // Each configured axis's step count as the engine kept it, and its step line on the
    // card (0 for an axis on no step line of the card).
    std::vector<std::int64_t> engineSteps;
    std::vector<std::int64_t> cardSteps;
    std::vector<std::int64_t> cardPulses;
    // The program folder the job ran in; it is gone after the trace unless kept.
    std::string folder;
};

TraceOutcome RunJobTrace(const TraceRequest& request);

}  // namespace jobtrace
