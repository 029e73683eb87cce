// The probe-radius offset of a digitizing point file: its points offset as one chain of
// straight moves by the compensation engine, written back whole.
//
// The offset records go to a temporary file renamed onto the point file only once all of
// them are written, so a failure (an unset value, a chain too short, a disk that fills)
// leaves the point file as it was and no half-written copy beside it.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "data/state/digitize_record.h"
#include "commands/cutter_comp.h"
#include "platform/files.h"

namespace {

// The values of a record that hold its point.
constexpr int kPointValues = 3;

bool ReadPoints(const char* path, std::vector<DigitizeRecord>& records) {
    FILE* in = OpenFileShared(path, "rb");
    if (in == nullptr) return false;
    DigitizeRecord record;
    while (std::fread(&record, sizeof record, 1, in) == 1 && !IsDigitizeEndRecord(record)) {
        records.push_back(record);
    }
    CloseFileShared(in);
    return true;
}

bool HoldsUnsetPoint(const DigitizeRecord& record) {
    for (int value = 0; value < kPointValues; ++value) {
        if (record.Axis[value] == app::kDigitizeUnset) return true;
    }
    return false;
}

}  // namespace

int CCutComp::OffsetPointFile(const char* path, float radius, int xValue, int yValue, int thirdValue, int sign1,
                              int sign2, int liftValue) {
    const auto inPoint = [](int value) { return value >= 0 && value < kPointValues; };
    if (!inPoint(xValue) || !inPoint(yValue) || !inPoint(thirdValue) || liftValue >= app::kDigitizeAxes) return 0;
    if ((sign1 > 0 && sign2 > 0) || (sign1 < 0 && sign2 < 0)) radius = -radius;
    Reset();
    std::vector<DigitizeRecord> records;
    if (!ReadPoints(path, records)) return 0;
    if (records.size() < 2) return 0;
    for (const DigitizeRecord& record : records) {
        if (HoldsUnsetPoint(record)) return 0;
    }

    SetCutterComp(0, radius);
    const float lift = std::abs(radius);
    // The record each held entry offsets, kept in step with the list.
    std::vector<DigitizeRecord> heldRecords(cutcomp::kEntryCount);
    std::vector<DigitizeRecord> written;
    written.reserve(records.size());
    bool firstWritten = false;
    const auto write = [&](DigitizeRecord record, const float* compensated, float third) {
        record.Axis[xValue] = compensated[0];
        record.Axis[yValue] = compensated[1];
        record.Axis[thirdValue] = third;
        if (liftValue >= 0) record.Axis[liftValue] += lift;
        written.push_back(record);
    };
    // The head move out (a dropped one is not written): the first time with its start.
    const auto writeHead = [&] {
        const CutPathEntry& head = m_Entries[0];
        if (head.Kind != cutcomp::kDropped) {
            if (!firstWritten) {
                write(records.front(), head.Start, head.ProgStart[2]);
                firstWritten = true;
            }
            write(heldRecords[0], head.End, head.ProgEnd[2]);
        }
        heldRecords.erase(heldRecords.begin());
        heldRecords.emplace_back();
        RemoveHead();
    };

    bool failed = false;
    for (std::size_t index = 1; index < records.size() && !failed; ++index) {
        const DigitizeRecord& from = records[index - 1];
        const DigitizeRecord& to = records[index];
        CutPathEntry entry{};
        entry.Kind = cutcomp::kFeed;
        const int values[kPointValues] = {xValue, yValue, thirdValue};
        for (int slot = 0; slot < kPointValues; ++slot) {
            entry.ProgStart[slot] = entry.Start[slot] = from.Axis[values[slot]];
            entry.ProgEnd[slot] = entry.End[slot] = to.Axis[values[slot]];
        }
        heldRecords[static_cast<std::size_t>(m_EntryCount)] = to;
        failed = AppendEntry(entry) == 0;
        while (!failed && m_MoveCount == 3) writeHead();
    }
    while (!failed && m_EntryCount > 0) writeHead();
    SetCutterComp(0, 0.0f);
    Reset();
    if (failed) return 0;

    const bool saved = platform::SaveFileAtomic(path, [&](FILE* out) {
        return std::fwrite(written.data(), sizeof(DigitizeRecord), written.size(), out) == written.size();
    });
    return saved ? 1 : 0;
}
