// The reading side of the display queue without the screen's toolkit: the next record
// decoded into plain values, as the screen's replay reads it.
//
// The reader thread owns the read position; it reads only up to the shared block's
// DisplayPosition, whose acquire load makes the writer's bytes visible.
#pragma once

#include <cstdint>
#include <string>

#include "motion/display/display_state.h"

struct DecodedDisplayRecord {
    std::uint8_t opcode = 0;
    // False for an opcode the replay does not know: only its byte was read.
    bool known = false;
    std::uint8_t axis = 0;   // the byte axis of 4-6, 9 and 10
    std::uint8_t code = 0;   // the indicator code of 12
    std::uint8_t flag = 0;   // the byte of 7, and of 12 '\\' and ']'
    // Int and long arguments in order (7: axis, letter; 70: one per axis).
    std::int32_t ints[kDisplayAxes] = {};
    int intCount = 0;
    float floats[2] = {};    // float arguments in order
    int floatCount = 0;
    std::string text;        // the string argument of 2, 50, 85, 86 and 251-254
};

// Decodes the record at `position` and returns the position after it. `axisCount` ints
// (0 to 8) follow the scale flag opcode.
int DecodeDisplayRecord(int position, int axisCount, DecodedDisplayRecord& record);

// A record waits for the replay: the shared DisplayPosition is not -1, differs from the
// read position and lies within what the writer has written since it. A position outside
// that is stale (published for a record from before the queue was emptied) and counts as
// caught up.
bool DisplayRecordPending();

// When a record is pending, decodes it at the read position (with the block's axis
// count), moves the read position past it and returns true.
bool ReadDisplayRecord(DecodedDisplayRecord& record);
