// Reading and writing the records of temp.bin.
#include "digitize/point_file.h"

#include <algorithm>

#include "app/settings/settings.h"
#include "platform/files.h"

std::string PointFilePath() { return platform::JoinPath(g_ProgramFolder, "temp.bin"); }

DigitizeRecord PointRecord(int code, float x, float y, int probeAxis, float height, int closed) {
    DigitizeRecord record{};
    record.Code = code;
    std::fill(std::begin(record.Axis), std::end(record.Axis), app::kDigitizeUnset);
    record.I = record.J = app::kDigitizeUnset;
    record.Axis[0] = x;
    record.Axis[1] = y;
    if (probeAxis >= 0 && probeAxis < app::kDigitizeAxes) record.Axis[probeAxis] = height;
    record.Closed = closed;
    return record;
}

std::vector<DigitizeRecord> ReadPointRecords(std::FILE* file) {
    std::vector<DigitizeRecord> records;
    std::rewind(file);
    DigitizeRecord record;
    while (std::fread(&record, sizeof record, 1, file) == 1 && !IsDigitizeEndRecord(record)) {
        records.push_back(record);
    }
    return records;
}

bool ReadPointFile(const std::string& path, std::vector<DigitizeRecord>& records) {
    std::FILE* file = OpenFileShared(path.c_str(), "rb");
    if (file == nullptr) return false;
    records = ReadPointRecords(file);
    CloseFileShared(file);
    return true;
}

bool AppendPointRecord(std::FILE* file, const DigitizeRecord& record) {
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    const bool written = std::fwrite(&record, sizeof record, 1, file) == 1;
    return std::fflush(file) == 0 && written;
}
