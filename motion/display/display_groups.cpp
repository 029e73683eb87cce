// The display writers that send groups of records: axis states, offsets, the work mode,
// scale flags and the whole-display refreshes.
#include <cstdint>

#include "data/state/machine_busy.h"
#include "motion/display/display_inputs.h"
#include "motion/display/display_record_writer.h"
#include "motion/display/display_writers.h"

namespace {

// Turns the current machine values into groups of display records and appends them to the display
// queue. The mode group sends the work mode, which brings both offset groups and the distance
// indicator with it, then the motion code and the axis speeds. The two whole-display functions
// start with that group and publish the write position after their last record, so the replay is
// not sent into a half-written refresh from here.
constexpr int kFirstWorkOffsetAxis = 2;
constexpr int kShownSpeedSlots = 2;

void WriteForcedSpeeds() {
    for (int axis = 0; axis < DisplayAxisCount(); ++axis) {
        for (int slot = 0; slot < kShownSpeedSlots; ++slot) {
            // Only slots 0 and 1 are sent, so three axes give six calls.
            WriteDisplayAxisSpeed(axis, slot, -1.0f, true);
        }
    }
}

void WriteModeGroup() {
    WriteDisplayWorkMode(DisplayWorkMode());
    WriteDisplayMotionCode(DisplayMotionMode());
    WriteForcedSpeeds();
}

}  // namespace

void WriteDisplayAxisStates() {
    if (DisplayPreviewPass()) return;
    for (int axis = 0; axis < DisplayAxisCount(); ++axis) {
        // The axis and the letter go out as four-byte ints and the mapped flag as one byte. The
        // decoder reads int, int, byte for this opcode, so the argument types here are part of the
        // record format.
        WriteDisplayRecord(DisplayOpcode::AxisState, std::int32_t{axis},
                           std::int32_t{DisplayShownAxisLetter(axis)},
                           DisplayByte(DisplayAxisLetterMapped(axis)));
    }
    WriteDisplayRecord(DisplayOpcode::AxisStatesEnd);
}

void WriteDisplayLocalOffsets() {
    if (DisplayPreviewPass()) return;
    bool anySet = false;
    for (int axis = 0; axis < DisplayAxisCount(); ++axis) {
        if (!DisplayAxisPresent(axis)) continue;
        const float offset = DisplayLocalOffset(axis);
        // Once one offset is not 0 the flag stays set: 0, 2.5, 0 leaves it true. Axes that are not
        // present do not count here.
        anySet = anySet || offset != 0.0f;
        WriteDisplayRecord(DisplayOpcode::LocalOffset, DisplayByte(axis), offset);
    }
    WriteDisplayRecord(DisplayOpcode::OffsetsEnd);
    WriteDisplayRecord(DisplayOpcode::Indicator, DisplayByte(display_indicator::kLocalOffset),
                       DisplayByte(anySet));
}

void WriteDisplayWorkOffsets() {
    if (DisplayPreviewPass()) return;
    bool anySet = false;
    // Axes 0 and 1 are left out because their work offsets travel inside the work mode record.
    for (int axis = kFirstWorkOffsetAxis; axis < DisplayAxisCount(); ++axis) {
        const float offset = DisplayWorkOffset(axis);
        // Remembered for absent axes too, although only present ones get a record.
        g_DisplayWorkOffset[axis] = offset;
        anySet = anySet || offset != 0.0f;
        if (DisplayAxisPresent(axis)) {
            WriteDisplayRecord(DisplayOpcode::WorkOffset, DisplayByte(axis), offset);
        }
    }
    WriteDisplayRecord(DisplayOpcode::OffsetsEnd);
    WriteDisplayIndicator(anySet ? display_indicator::kWorkOffsetOn
                                 : display_indicator::kWorkOffsetOff);
}

void WriteDisplayWorkMode(int mode) {
    // The mode is added to the first work mode code below, so a mode outside the range would
    // produce some other indicator, which the decoder reads with a different layout.
    if (DisplayPreviewPass() || mode < 0 || mode >= kDisplayWorkModeCount) return;
    WriteDisplayRecord(DisplayOpcode::Indicator,
                       DisplayByte(display_indicator::kWorkModeFirst + mode),
                       DisplayWorkOffset(0), DisplayWorkOffset(1), std::int32_t{mode});
    WriteDisplayLocalOffsets();
    WriteDisplayWorkOffsets();
    WriteDisplayIndicator(DisplayDistanceMode() == display_indicator::kIncremental
                              ? display_indicator::kIncremental
                              : display_indicator::kAbsolute);
}

void WriteDisplayScaleFlags() {
    if (DisplayPreviewPass()) return;
    const int axes = DisplayAxisCount();
    // The whole record is reserved before its first byte, so a refusal leaves no partial record.
    // One opcode byte and four bytes per axis make 13 bytes for three axes.
    if (!ReserveDisplaySpace(kDisplayByteSize + axes * kDisplayIntSize)) return;
    PutDisplayByte(OpcodeByte(DisplayOpcode::ScaleFlags));
    for (int axis = 0; axis < axes; ++axis) PutDisplayInt(DisplayAxisScaled(axis) ? 1 : 0);
}

void WriteDisplayAll() {
    WriteModeGroup();
    WriteDisplayAxisStates();
    WriteDisplayScaleFlags();
    WriteDisplayTools(DisplayCurrentTool(0), DisplayCurrentTool(1));
    WriteDisplayLaserState(DisplayLaserState());
    PublishDisplayPosition();
}

void WriteDisplayAllView() {
    WriteModeGroup();
    // While the machine is busy the mode group stays in the queue without being published from
    // here.
    if (IsMachineBusy()) return;
    if (DisplayPathDrawingOn()) WriteDisplayViewRebuild();
    PublishDisplayPosition();
}
