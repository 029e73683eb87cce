// Decoding display records as the screen's replay reads them.
#include "motion/display/display_reader.h"

#include <algorithm>

#include "data/state/machine_busy.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_records.h"
#include "motion/display/display_state.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace {

// Reads fields from a position into a record, in order.
struct Cursor {
    // A private copy that moves on with each field. The caller's position does not change;
    // DecodeDisplayRecord returns the final value.
    int position;
    DecodedDisplayRecord& record;

    std::uint8_t Byte() { return ReadDisplayByteAt(position); }
    void Int() {
        const std::int32_t value = ReadDisplayIntAt(position);
        // The four bytes are consumed even when the array is full, so the position stays in step
        // with the stream. Float does the same with its two places.
        if (record.intCount < kDisplayAxes) record.ints[record.intCount++] = value;
    }
    void Float() {
        const float value = ReadDisplayFloatAt(position);
        if (record.floatCount < 2) record.floats[record.floatCount++] = value;
    }
    void Text() { record.text = ReadDisplayStringAt(position); }
};

constexpr int Op(DisplayOpcode opcode) { return OpcodeByte(opcode); }

void DecodeIndicator(Cursor& in) {
    DecodedDisplayRecord& record = in.record;
    record.code = in.Byte();
    // Work mode codes carry two floats and an int after the code, as WriteDisplayWorkMode sends
    // them: with opcode and code that is 14 bytes. The local offset and inverse time codes carry
    // one flag byte, and the remaining codes nothing.
    if (record.code >= display_indicator::kWorkModeFirst &&
        record.code <= display_indicator::kWorkModeLast) {
        in.Float();
        in.Float();
        in.Int();
    } else if (record.code == display_indicator::kLocalOffset ||
               record.code == display_indicator::kInverseTime) {
        record.flag = in.Byte();
    }
}

// Reads the arguments of a known opcode; false for an opcode the replay does not know.
bool DecodeArguments(Cursor& in, int opcode, int axisCount) {
    DecodedDisplayRecord& record = in.record;
    // Records hold no length, so each case must read exactly the bytes its writer put. One byte
    // too many or too few would make every later record start in the wrong place.
    switch (opcode) {
        case Op(DisplayOpcode::MotionCode):
        case Op(DisplayOpcode::RunningFile):
        case Op(DisplayOpcode::ReturningFile): in.Text(); return true;
        case Op(DisplayOpcode::AxisSpeed):
        // The opcode itself carries the speed slot, base plus 0, 1 or 2. The line text opcodes
        // carry the line kind in the same way.
        case Op(DisplayOpcode::AxisSpeed) + 1:
        case Op(DisplayOpcode::AxisSpeed) + 2:
        case Op(DisplayOpcode::LocalOffset):
        case Op(DisplayOpcode::WorkOffset):
            record.axis = in.Byte();
            in.Float();
            return true;
        // The axis is a full int in this record, so it lands in ints[0] and not in the byte field
        // used by the speed and offset records.
        case Op(DisplayOpcode::AxisState):
            in.Int();
            in.Int();
            record.flag = in.Byte();
            return true;
        case Op(DisplayOpcode::AxisStatesEnd):
        case Op(DisplayOpcode::OffsetsEnd):
        case Op(DisplayOpcode::ToolMarker):
        case Op(DisplayOpcode::ViewRebuild):
        case Op(DisplayOpcode::WaitEnter):
        case Op(DisplayOpcode::ScanOutput): return true;
        case Op(DisplayOpcode::Indicator): DecodeIndicator(in); return true;
        case Op(DisplayOpcode::Tool1):
        case Op(DisplayOpcode::Tool2):
        case Op(DisplayOpcode::LaserState):
        case Op(DisplayOpcode::SpindleSpeed):
        case Op(DisplayOpcode::ViewRow):
        case Op(DisplayOpcode::ViewRefresh):
        case Op(DisplayOpcode::ViewRefreshCount):
        case Op(DisplayOpcode::Progress):
        case Op(DisplayOpcode::ThcState):
        case Op(DisplayOpcode::ThcFlag):
        case Op(DisplayOpcode::LhcState):
        case Op(DisplayOpcode::LhcFlag):
        case Op(DisplayOpcode::SkipToLine):
        case Op(DisplayOpcode::Skipped):
        case Op(DisplayOpcode::CardQuery):
        case Op(DisplayOpcode::LineNumber): in.Int(); return true;
        case Op(DisplayOpcode::LaserPower): in.Float(); return true;
        case Op(DisplayOpcode::ViewImage):
            in.Text();
            in.Int();
            return true;
        case Op(DisplayOpcode::ViewStart):
        case Op(DisplayOpcode::ViewFinish):
            in.Int();
            in.Int();
            return true;
        case Op(DisplayOpcode::ScaleFlags):
            // The number of flags is not stored in the record, so the count passed in must be the
            // one in force when it was written. The clamp keeps a bad count within the array.
            for (int axis = 0; axis < std::clamp(axisCount, 0, kDisplayAxes); ++axis) in.Int();
            return true;
        case Op(DisplayOpcode::LineText):
        case Op(DisplayOpcode::LineText) + 1:
        case Op(DisplayOpcode::LineText) + 2:
        case Op(DisplayOpcode::LineText) + 3:
            in.Int();
            in.Text();
            return true;
        // The length of an unknown record cannot be known, so only its opcode byte is passed and
        // decoding goes on at the next byte.
        default: return false;
    }
}

}  // namespace

int DecodeDisplayRecord(int position, int axisCount, DecodedDisplayRecord& record) {
    // Clears what an earlier record left behind; the int and float counts in particular must start
    // at 0, since new values are stored at those indexes.
    record = DecodedDisplayRecord{};
    Cursor in{position, record};
    record.opcode = in.Byte();
    record.known = DecodeArguments(in, record.opcode, axisCount);
    return in.position;
}

bool DisplayRecordPending() {
    if (g_SharedMemory == nullptr) return false;
    const int published = Load(g_SharedMemory, shm::DisplayPosition);
    const int read = g_DisplayReadPos.load(std::memory_order_relaxed);
    // Equal positions mean the replay has caught up, and -1 stands for no position to read
    // towards.
    if (published == -1 || published == read) return false;
    // A published position beyond what has been written since the read position is a
    // stale one (from before a reset of the queue): reading towards it would walk through
    // bytes nobody wrote, past the writer, and never reach it.
    return DisplayQueueDistance(read, published) <= DisplayQueueDistance(read, DisplayWritePosition());
}

bool ReadDisplayRecord(DecodedDisplayRecord& record) {
    // Held across the check, the decoding and the position update, so a queue reset cannot fall
    // between them.
    const std::lock_guard lock(g_DisplayReadLock);
    if (!DisplayRecordPending()) return false;
    // Decoding works on a copy of the read position, so the writer sees the space as free only
    // when the whole record has been taken, not field by field.
    const int next = DecodeDisplayRecord(g_DisplayReadPos.load(std::memory_order_relaxed),
                                         GetAxisCount(), record);
    g_DisplayReadPos.store(next, std::memory_order_release);
    return true;
}
