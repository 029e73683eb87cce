// The toolkit-free replay of display records: shown line, line texts and notices.
#include "motion/display_replay.h"

#include <string>

#include "app/messages.h"

std::atomic<std::int32_t> g_ShownLine{0};

namespace {

constexpr std::int32_t kColourBlack = 0;

// The colour of a line text record: 252 red, 253 blue, the others black.
std::int32_t LineTextColour(std::uint8_t opcode) {
    if (opcode == 252) return app::kColourRed;
    if (opcode == 253) return app::kColourBlue;
    return kColourBlack;
}

void ReportNotice(int notice, const std::string& text) {
    ReportMessage(app::kReportNotice, notice, text.c_str(), 0);
}

// Handles the record when it is one of this layer's; false hands it to the screen.
bool ReplayOwnRecord(const DecodedDisplayRecord& record) {
    const std::uint8_t op = record.opcode;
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

}  // namespace

int ReplayDisplayRecords(DisplayReplaySink* sink) {
    int done = 0;
    DecodedDisplayRecord record;
    while (done < kReplayBatch && ReadDisplayRecord(record)) {
        ++done;
        if (!record.known || ReplayOwnRecord(record)) continue;
        if (sink != nullptr) sink->OnDisplayRecord(record);
    }
    return done;
}

bool DisplayReplayCaughtUp() { return !DisplayRecordPending(); }

void ResetDisplayReplay() { g_ShownLine.store(0, std::memory_order_relaxed); }
