// The single-record display writers: modes, speeds, tools, laser, height control, the
// card query, notices and progress.
#include <cstdint>

#include "interp/parser.h"
#include "motion/display/display_inputs.h"
#include "motion/display/display_record_writer.h"
#include "motion/display/display_state.h"
#include "motion/display/display_writers.h"

namespace {

// Writes one int record outside preview passes.
void WriteIntRecord(DisplayOpcode opcode, int value) {
    if (DisplayPreviewPass()) return;
    WriteDisplayRecord(opcode, std::int32_t{value});
}

void WriteBareRecord(DisplayOpcode opcode) {
    if (DisplayPreviewPass()) return;
    // With no fields the size sum is 1 + 0, so the record is the opcode byte alone.
    WriteDisplayRecord(opcode);
}

void WriteNameRecord(DisplayOpcode opcode, std::string_view name) {
    if (DisplayPreviewPass()) return;
    WriteDisplayRecord(opcode, name);
}

// Those codes have their own writers: without their arguments the replay would read the
// next record's bytes as them.
bool IndicatorHasArguments(char code) {
    // The work mode codes are consecutive characters, '6' to '9' and then ':', ';' and '<': seven
    // codes for modes 0 to 6, so one range test covers them.
    return code == display_indicator::kLocalOffset || code == display_indicator::kInverseTime ||
           (code >= display_indicator::kWorkModeFirst && code <= display_indicator::kWorkModeLast);
}

}  // namespace

// Every line with a motion word asks; without a display queue (no card link yet) the text
// is not worth formatting.
void WriteDisplayMotionCode(int code) {
    // Returning before the code is remembered matters: a code asked for while there is no ring
    // does not count as shown, and a later call with it can still write it.
    if (DisplayPreviewPass() || code == g_DisplayMotionCode || g_DisplayBuffer == nullptr) return;
    char text[16] = {};
    WordText(code, text);
    if (WriteDisplayRecord(DisplayOpcode::MotionCode, std::string_view(text))) {
        g_DisplayMotionCode = code;
    }
}

void WriteDisplayAxisSpeed(int axis, int slot, float value, bool force) {
    if (DisplayPreviewPass()) return;
    // Must precede the stored feed lookup and the array access. A slot of 3 would also turn the
    // opcode into 4 + 3 = 7, an AxisState record with a different argument list, and the replay
    // would lose its place.
    if (axis < 0 || axis >= kDisplayAxes || slot < 0 || slot >= kDisplaySpeedSlots) return;
    // Resolved before the filter, so the comparison and the remembered value use the real feed and
    // not the -1 request.
    if (value == -1.0f) value = DisplayStoredFeed(slot, axis);
    if (!force && value == g_DisplaySpeed[axis][slot]) return;
    // Slot 2 gives opcode 6, and the record takes 1 + 1 + 4 = 6 bytes. A forced write updates the
    // remembered speed as well, so an unforced call with the same value afterwards writes nothing.
    if (WriteDisplayRecord(DisplayByte(OpcodeByte(DisplayOpcode::AxisSpeed) + slot),
                           DisplayByte(axis), value)) {
        g_DisplaySpeed[axis][slot] = value;
    }
}

void WriteDisplayIndicator(char code) {
    if (DisplayPreviewPass() || IndicatorHasArguments(code)) return;
    WriteDisplayRecord(DisplayOpcode::Indicator, DisplayByte(code));
}

void WriteDisplayInverseTime(int flag) {
    if (DisplayPreviewPass()) return;
    // The flag travels as a single byte, of which only the low eight bits are kept.
    WriteDisplayRecord(DisplayOpcode::Indicator, DisplayByte(display_indicator::kInverseTime),
                       DisplayByte(flag));
}

void WriteDisplaySpindleSpeed() {
    if (DisplayPreviewPass()) return;
    // Read once into a local, so the speed compared, sent and remembered is the same one even if
    // the source changes in between.
    const std::int32_t speed = DisplaySpindleSpeed();
    if (speed == g_DisplaySpindleSpeed) return;
    if (WriteDisplayRecord(DisplayOpcode::SpindleSpeed, speed)) g_DisplaySpindleSpeed = speed;
}

void WriteDisplayToolMarker() { WriteBareRecord(DisplayOpcode::ToolMarker); }

void WriteDisplayTools(int tool1, int tool2) {
    if (DisplayPreviewPass()) return;
    // Each changer gets its own record with its own reservation, so one can be dropped while the
    // other is written. There is no change filter: every call outside a preview pass sends the
    // tools again.
    if (DisplayToolChangerPresent(0)) WriteDisplayRecord(DisplayOpcode::Tool1, std::int32_t{tool1});
    if (DisplayToolChangerPresent(1)) WriteDisplayRecord(DisplayOpcode::Tool2, std::int32_t{tool2});
}

void WriteDisplayLaserPower(float percent) {
    if (DisplayPreviewPass() || !DisplayVectorLaser()) return;
    WriteDisplayRecord(DisplayOpcode::LaserPower, percent);
}

void WriteDisplayLaserState(int state) {
    // Only the laser test is needed here; WriteIntRecord makes the preview test.
    if (!DisplayVectorLaser()) return;
    WriteIntRecord(DisplayOpcode::LaserState, state);
}

// These writers keep no remembered value, so a repeated call with the same number queues another
// record.
void WriteDisplayThcState(int n) { WriteIntRecord(DisplayOpcode::ThcState, n); }
void WriteDisplayThcFlag(int n) { WriteIntRecord(DisplayOpcode::ThcFlag, n); }
void WriteDisplayLhcState(int n) { WriteIntRecord(DisplayOpcode::LhcState, n); }
void WriteDisplayLhcFlag(int n) { WriteIntRecord(DisplayOpcode::LhcFlag, n); }
void WriteDisplayCardQuery(int n) { WriteIntRecord(DisplayOpcode::CardQuery, n); }

void WriteDisplayWaitEnter() { WriteBareRecord(DisplayOpcode::WaitEnter); }
void WriteDisplayRunningFile(std::string_view name) { WriteNameRecord(DisplayOpcode::RunningFile, name); }
void WriteDisplayReturningFile(std::string_view name) { WriteNameRecord(DisplayOpcode::ReturningFile, name); }
void WriteDisplayScanOutput() { WriteBareRecord(DisplayOpcode::ScanOutput); }

// Always, preview passes included.
void WriteDisplaySkipToLine(std::int32_t line) { WriteDisplayRecord(DisplayOpcode::SkipToLine, line); }
void WriteDisplaySkipped(std::int32_t count) { WriteDisplayRecord(DisplayOpcode::Skipped, count); }

void WriteDisplayProgress(std::int32_t n) {
    // There is no preview test, so preview passes and normal runs share one remembered value: a
    // number already sent in a preview is not sent again by the run after it unless another value
    // or a reset came between.
    if (n == g_DisplayProgress) return;
    // Remembered only once written, so a dropped progress value passes the filter again on the
    // next call.
    if (WriteDisplayRecord(DisplayOpcode::Progress, n)) g_DisplayProgress = n;
}
