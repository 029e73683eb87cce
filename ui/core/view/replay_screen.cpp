// The screen copies the display replay fills, and the records that reach the panels.
#include "ui/core/view/replay_screen.h"

#include <cstdio>

#include "data/texts/texts.h"
#include "motion/display/display_inputs.h"
#include "ui/core/view/replay_card_query.h"

// Display records arrive one at a time at OnDisplayRecord, which writes their values into
// g_ScreenCopies and passes some of them on to the panels. A copy is written before the panel is
// called, so a panel that reads the copies sees the new value. Without panels the copies are still
// filled. The local offsets also serve as memory: the work origin is always sent from the stored X
// and Y pair.
ScreenCopies g_ScreenCopies;

namespace {

constexpr int kDistanceAbsoluteCode = 90;
constexpr int kDistanceIncrementalCode = 91;

// Axis numbers come out of the record and index fixed arrays, so they pass through here before an
// array is touched.
bool AxisInRange(int axis) { return axis >= 0 && axis < kDisplayAxes; }

std::string ToolText(std::int32_t tool) {
    if (tool == 0) return TranslateText("No Tool");
    return std::string(TranslateText("Tool")) + std::to_string(tool);
}

std::string DistanceModeText(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "G%2i", code);
    return text;
}

}  // namespace

// The empty braces zero the numbers and arrays, which have no initialisers of their own; a plain
// local ScreenCopies would leave them undefined.
void ResetScreenCopies() { g_ScreenCopies = ScreenCopies{}; }

std::string ShownLineText() { return "Line:" + std::to_string(g_ShownLine.load()); }

void ScreenReplaySink::OnDisplayRecord(const DecodedDisplayRecord& record) {
    ScreenCopies& copies = g_ScreenCopies;
    const int axis = record.axis;
    // Cases that return are finished here. Opcodes handled as ranges leave through the default and
    // reach the chain below, where an opcode that matches nothing is ignored.
    switch (static_cast<DisplayOpcode>(record.opcode)) {
        case DisplayOpcode::MotionCode: copies.motionCode = record.text; return;
        case DisplayOpcode::AxisStatesEnd: if (m_Panels) m_Panels->RedrawAxisLetters(); return;
        case DisplayOpcode::LocalOffset: ShowLocalOffset(axis, record.floats[0]); return;
        case DisplayOpcode::WorkOffset:
            if (AxisInRange(axis)) copies.workOffsets[axis] = record.floats[0];
            return;
        case DisplayOpcode::OffsetsEnd: if (m_Panels) m_Panels->ShowOffsetToggles(); return;
        case DisplayOpcode::Indicator: ShowIndicator(record); return;
        case DisplayOpcode::ToolMarker:
            // The origin is sent again even if it has not changed, unlike in ShowLocalOffset. This
            // also delivers offsets that changed while path drawing was off.
            if (m_Panels && DisplayPathDrawingOn()) {
                m_Panels->SetWorkOrigin(copies.localOffsets[0], copies.localOffsets[1]);
            }
            return;
        case DisplayOpcode::Tool1: copies.toolTexts[0] = ToolText(record.ints[0]); return;
        case DisplayOpcode::Tool2: copies.toolTexts[1] = ToolText(record.ints[0]); return;
        case DisplayOpcode::LaserPower: copies.laserPowerPercent = record.floats[0]; return;
        case DisplayOpcode::LaserState: copies.laserState = record.ints[0]; return;
        case DisplayOpcode::SpindleSpeed: copies.spindleSpeed = record.ints[0]; return;
        case DisplayOpcode::Progress: copies.progress = record.ints[0]; return;
        case DisplayOpcode::ScaleFlags:
            // Both limits are needed: intCount stops at the values the record carries,
            // kDisplayAxes at the end of the copy. Flags beyond the record's count keep their
            // former values.
            for (int i = 0; i < record.intCount && i < kDisplayAxes; ++i) copies.scaleFlags[i] = record.ints[i];
            return;
        // This call holds the replay until the answer comes or the wait ends, so the records
        // behind it are shown later.
        case DisplayOpcode::CardQuery: ShowCardAnswer(record.ints[0]); return;
        default: break;
    }
    const std::uint8_t op = record.opcode;
    if (op >= 4 && op <= 6) {
        if (!AxisInRange(axis)) return;
        // The low bit of the opcode picks the slot: 4 and 6 write slot 0, 5 writes slot 1. The
        // panel gets the value without the slot.
        copies.speeds[axis][op & 1] = record.floats[0];
        if (m_Panels) m_Panels->SetAxisFeed(axis, record.floats[0]);
    } else if (op == OpcodeByte(DisplayOpcode::AxisState)) {
        // Here the axis is the first integer of the record, not its axis field.
        const int stateAxis = record.ints[0];
        if (!AxisInRange(stateAxis)) return;
        copies.axisStates[stateAxis] = record.ints[1];
        copies.axisStateFlags[stateAxis] = record.flag;
    } else if (op >= 80 && op <= 83) {
        if (m_Panels) m_Panels->HeightControlLamp(op, record.ints[0]);
    } else if (op == 50 || op == 51 || (op >= 60 && op <= 64)) {
        if (m_Panels) m_Panels->PathViewRecord(record);
    }
}

void ScreenReplaySink::ShowLocalOffset(int axis, float offset) {
    // An unchanged offset ends here, so the origin is not sent again for it. Only axes 0 and 1
    // form the origin: if X changes to 12 while the stored Y is 5, the panels get (12, 5). With
    // path drawing off the copy still changes, but nothing is sent.
    if (!AxisInRange(axis) || g_ScreenCopies.localOffsets[axis] == offset) return;
    g_ScreenCopies.localOffsets[axis] = offset;
    if (axis <= 1 && m_Panels && DisplayPathDrawingOn()) {
        m_Panels->SetWorkOrigin(g_ScreenCopies.localOffsets[0], g_ScreenCopies.localOffsets[1]);
    }
}

void ScreenReplaySink::ShowIndicator(const DecodedDisplayRecord& record) {
    namespace ind = display_indicator;
    ScreenCopies& copies = g_ScreenCopies;
    const char code = static_cast<char>(record.code);
    if (code == ind::kWorkOffsetOn || code == ind::kWorkOffsetOff) {
        copies.workOffsetIndicator = code == ind::kWorkOffsetOn;
    } else if (code >= ind::kWorkModeFirst && code <= ind::kWorkModeLast) {
        copies.workModeX = record.floats[0];
        copies.workModeY = record.floats[1];
        copies.workMode = record.ints[0];
    } else if (code == ind::kAbsolute) {
        copies.distanceMode = DistanceModeText(kDistanceAbsoluteCode);
    } else if (code == ind::kIncremental) {
        copies.distanceMode = DistanceModeText(kDistanceIncrementalCode);
    } else if (code == ind::kLocalOffset) {
        copies.localOffsetIndicator = record.flag != 0;
    } else if (code == ind::kInverseTime) {
        copies.inverseTimeIndicator = record.flag != 0;
    }
    // Panels get the indicator whatever its code, including one that matched no branch above.
    if (m_Panels) m_Panels->SetModeIndicator(record);
}
