// The toolkit-free replay of display records: shown line, line texts and notices.
#include "motion/display/display_replay.h"

#include <string>

#include "data/texts/messages.h"

// Drains decoded display records for the screen. ReplayDisplayRecords takes them one at a time
// from the reader; ReplayOwnRecord looks first and consumes line records and notices, and what it
// declines passes through NoteWorkMode on its way to the sink. The shown values are relaxed
// atomics: another thread can read each one whole, but gets no ordering between them.
std::atomic<std::int32_t> g_ShownLine{0};
std::atomic<int> g_ShownWorkMode{-1};
std::atomic<float> g_ShownWorkOffset[kDisplayAxes] = {};

namespace {

constexpr std::int32_t kColourBlack = 0;

// The colour of a line text record: 252 red, 253 blue, the others black.
std::int32_t LineTextColour(std::uint8_t opcode) {
    if (opcode == 252) return app::kColourRed;
    if (opcode == 253) return app::kColourBlue;
    return kColourBlack;
}

// Handles the record when it is one of this layer's; false hands it to the screen.
bool ReplayOwnRecord(const DecodedDisplayRecord& record) {
    const std::uint8_t op = record.opcode;
    // 254 is 251 + 3, the highest opcode a line text record can take, so the range holds
    // number-only and text records alike.
    if (op >= OpcodeByte(DisplayOpcode::LineNumber) && op <= 254) {
        g_ShownLine.store(record.ints[0], std::memory_order_relaxed);
        if (op != OpcodeByte(DisplayOpcode::LineNumber)) {
            ReportMessage(app::kReportRaw, 0, record.text.c_str(), LineTextColour(op));
        }
        return true;
    }
    switch (static_cast<DisplayOpcode>(op)) {
        case DisplayOpcode::WaitEnter: ReportNotice(73, ""); return true;
        case DisplayOpcode::RunningFile: ReportNotice(75, record.text); return true;
        case DisplayOpcode::ReturningFile: ReportNotice(76, record.text); return true;
        case DisplayOpcode::SkipToLine: ReportNotice(77, std::to_string(record.ints[0])); return true;
        case DisplayOpcode::Skipped: ReportNotice(78, std::to_string(record.ints[0])); return true;
        case DisplayOpcode::ScanOutput: ReportNotice(44, ""); return true;
        default: return false;
    }
}

// Notes the work mode and offsets a record shows.
void NoteWorkMode(const DecodedDisplayRecord& record) {
    const std::uint8_t op = record.opcode;
    if (op == OpcodeByte(DisplayOpcode::WorkOffset) && record.axis < kDisplayAxes) {
        g_ShownWorkOffset[record.axis].store(record.floats[0], std::memory_order_relaxed);
    } else if (op == OpcodeByte(DisplayOpcode::Indicator) && record.code >= display_indicator::kWorkModeFirst &&
               record.code <= display_indicator::kWorkModeLast) {
        // This record brings the first two axes' offsets itself; the later axes arrive in
        // WorkOffset records, handled above.
        g_ShownWorkOffset[0].store(record.floats[0], std::memory_order_relaxed);
        g_ShownWorkOffset[1].store(record.floats[1], std::memory_order_relaxed);
        g_ShownWorkMode.store(record.ints[0], std::memory_order_relaxed);
    }
}

}  // namespace

int ReplayDisplayRecords(DisplayReplaySink* sink) {
    int done = 0;
    DecodedDisplayRecord record;
    // The batch test comes first: at the limit ReadDisplayRecord is not called, so no record is
    // taken from the ring and then lost.
    while (done < kReplayBatch && ReadDisplayRecord(record)) {
        ++done;
        // Unknown and self-handled records count in done too, so the result can exceed the number
        // of sink calls.
        if (!record.known || ReplayOwnRecord(record)) continue;
        // Noted before the sink runs, so a sink that reads the shown values finds this record's
        // already there.
        NoteWorkMode(record);
        if (sink != nullptr) sink->OnDisplayRecord(record);
    }
    return done;
}

bool DisplayReplayCaughtUp() { return !DisplayRecordPending(); }

void ResetDisplayReplay() {
    g_ShownLine.store(0, std::memory_order_relaxed);
    g_ShownWorkMode.store(-1, std::memory_order_relaxed);
    for (std::atomic<float>& offset : g_ShownWorkOffset) offset.store(0.0f, std::memory_order_relaxed);
}
