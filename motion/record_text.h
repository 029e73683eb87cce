// One line of text for a motion record of the ring: its kind and the fields that kind
// uses, as `name=value` words with units in the names.
//
// Trace files and test failure messages print records with this. The line holds only what
// the record's bytes say (no ring index, no address, no time), so two runs of one job
// print the same lines.
#pragma once

#include <string>
#include <string_view>

// Axis letters for axes 0 to 7 when the caller has none of its own.
inline constexpr std::string_view kRecordAxisLetters = "XYZABCUV";

// The record at `record` (sizeof(MotionRecord) bytes), e.g.
// "kind=move displayPos=12 ticks=2000 stepsX=+2000 stepsZ=-400 startStepsPerS=20 ...".
// `axisLetters` names axes 0 to 7; a blank or missing letter prints the axis number.
std::string RecordText(const void* record, std::string_view axisLetters = kRecordAxisLetters);

// The steps the engine gives an axis over the whole record: each tick adds the 8.24
// increment to an accumulator that starts one unit short of a step.
long long RecordAxisSteps(const void* record, int axis);
