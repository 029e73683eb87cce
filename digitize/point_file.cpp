// Reading and writing the records of temp.bin.
#include "digitize/point_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "data/settings/settings.h"
#include "platform/files.h"

namespace {

// Turns digitizing records into fixed blocks of 48 bytes and back, and moves them through a stdio
// file. Writers flush after each record, so a finished one does not stay in the stream's buffer;
// readers accept only whole blocks, which drops a tail cut short. The caller owns the file handle,
// except in ReadPointFile, which opens and closes its own.
constexpr std::size_t kRecordBytes = 48;
using RecordBytes = unsigned char[kRecordBytes];

// Each field little-endian at its offset, whatever the host's order and padding.
void PutWord(unsigned char* at, std::uint32_t word) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int n = 0; n < 4; ++n) at[n] = static_cast<unsigned char>(word >> (8 * n));
}

std::uint32_t GetWord(const unsigned char* at) {
    std::uint32_t word = 0;
    for (int n = 0; n < 4; ++n) word |= static_cast<std::uint32_t>(at[n]) << (8 * n);
    return word;
}

void Encode(const DigitizeRecord& record, RecordBytes& bytes) {
    PutWord(bytes, static_cast<std::uint32_t>(record.Code));
    // The axes fill bytes 4 to 35, which is room for eight. Another kDigitizeAxes would need new
    // offsets for I, J and Closed, here and in Decode, and a new kRecordBytes.
    for (int axis = 0; axis < app::kDigitizeAxes; ++axis) {
        PutWord(bytes + 4 + 4 * axis, std::bit_cast<std::uint32_t>(record.Axis[axis]));
    }
    PutWord(bytes + 36, std::bit_cast<std::uint32_t>(record.I));
    PutWord(bytes + 40, std::bit_cast<std::uint32_t>(record.J));
    PutWord(bytes + 44, static_cast<std::uint32_t>(record.Closed));
}

DigitizeRecord Decode(const RecordBytes& bytes) {
    DigitizeRecord record{};
    record.Code = static_cast<std::int32_t>(GetWord(bytes));
    for (int axis = 0; axis < app::kDigitizeAxes; ++axis) {
        record.Axis[axis] = std::bit_cast<float>(GetWord(bytes + 4 + 4 * axis));
    }
    record.I = std::bit_cast<float>(GetWord(bytes + 36));
    record.J = std::bit_cast<float>(GetWord(bytes + 40));
    record.Closed = static_cast<std::int32_t>(GetWord(bytes + 44));
    return record;
}

}  // namespace

std::string PointFilePath() { return platform::JoinPath(g_ProgramFolder, "temp.bin"); }

DigitizeRecord PointRecord(int code, float x, float y, int probeAxis, float height, int closed) {
    DigitizeRecord record{};
    record.Code = code;
    std::fill(std::begin(record.Axis), std::end(record.Axis), app::kDigitizeUnset);
    record.I = record.J = app::kDigitizeUnset;
    record.Axis[0] = x;
    record.Axis[1] = y;
    // Written after X and Y, so a probe axis of 0 or 1 replaces that coordinate; an axis out of
    // range leaves the height unset.
    if (probeAxis >= 0 && probeAxis < app::kDigitizeAxes) record.Axis[probeAxis] = height;
    record.Closed = closed;
    return record;
}

std::vector<DigitizeRecord> ReadPointRecords(std::FILE* file) {
    std::vector<DigitizeRecord> records;
    // Also gives the repositioning that C requires between writing and reading on one stream.
    std::rewind(file);
    RecordBytes bytes;
    while (std::fread(bytes, sizeof bytes, 1, file) == 1) {
        const DigitizeRecord record = Decode(bytes);
        // The end record stops the reading and is not returned.
        if (IsDigitizeEndRecord(record)) break;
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
    // Reading may have left the position elsewhere, and appending must not overwrite a record.
    if (std::fseek(file, 0, SEEK_END) != 0) return false;
    RecordBytes bytes;
    Encode(record, bytes);
    const bool written = std::fwrite(bytes, sizeof bytes, 1, file) == 1;
    // The flush is made even after a failed write, and both must succeed.
    return std::fflush(file) == 0 && written;
}

bool WritePointRecord(std::FILE* file, const DigitizeRecord& record) {
    RecordBytes bytes;
    Encode(record, bytes);
    const bool written = std::fwrite(bytes, sizeof bytes, 1, file) == 1;
    return std::fflush(file) == 0 && written;
}

bool ReadPointRecord(std::FILE* file, DigitizeRecord& record) {
    RecordBytes bytes;
    // A partial block counts as the end and leaves record untouched. The end record is returned
    // like any other, so the caller must test for it.
    if (std::fread(bytes, sizeof bytes, 1, file) != 1) return false;
    record = Decode(bytes);
    return true;
}
