// SPOS.POS: the stored positions, homes and tools, and the tool library last used.
//
// In a name a double quote is kept as '~', so names never end their quotes early.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/user_data/machine_state_lines.h"
#include "files/user_data/positions.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/settings/units.h"

namespace {

using app::kUnsetFloat;

// The kind values double as indexes into kKindKeys, so the numbers and the order of that table
// must change together.
constexpr int kKindAbsolute = 0;
constexpr int kKindLocal = 1;
constexpr int kKindHome = 2;
constexpr int kKindTool = 3;
constexpr const char* kKindKeys[] = {"ABS=", "LOC=", "HOME=", "TC="};
// Letters of a record line after the axis letters.
constexpr char kRecordLetters[] = "CLNDAOHMS";
// Blanks after the number of an unset record's name.
constexpr int kNameBlanks = 34;

constexpr UserDataLineRules kPositionRules = {
    .pieceLength = 254, .keepQuotedCase = false, .tabsAsBlanks = true, .unknownUnitIsInch = false};

// The extra one is position 0, which g_PositionCount leaves out. The array holds positions, then
// homes, then tools: with 10 positions, 2 homes and 3 tools there are 16 records, positions at 0
// to 10, homes at 11 and 12, tools at 13 to 15.
int RecordTotal() { return g_PositionCount + g_HomeCount + g_ToolCount + 1; }
int FirstHome() { return g_PositionCount + 1; }
int FirstTool() { return g_PositionCount + g_HomeCount + 1; }

// Gives a record its default name, such as "P3" followed by blanks, and its unset values. Height
// offset, tool height and top speed use 0 for unset, the rest kUnsetFloat; WriteRecord tests for
// the same values when it leaves letters out.
void SetUnset(PositionRecord& record, char prefix, int number, int kind) {
    const std::string name = prefix + std::to_string(number) + std::string(kNameBlanks, ' ');
    std::memset(record.name, 0, sizeof record.name);
    CopyText(record.name, sizeof record.name, name.c_str());
    record.kind = kind;
    record.lift = 1;
    for (float& value : record.axis) {
        value = kUnsetFloat;
    }
    record.clearance = record.nominalDiameter = record.actualDiameter = kUnsetFloat;
    record.compensation = record.maxCurrent = kUnsetFloat;
    record.heightOffset = record.toolHeight = 0.0f;
    record.maxSpeed = 0;
}

// Positions are numbered from 0, homes and tools from 1. With 10 positions and 2 homes, record 11
// becomes H1 and record 13 becomes T1.
void FillUnsetRecords() {
    for (int i = 0; i < RecordTotal(); ++i) {
        PositionRecord& record = g_PositionRecords[i];
        if (i < FirstHome()) {
            SetUnset(record, 'P', i, kKindAbsolute);
        } else if (i < FirstTool()) {
            SetUnset(record, 'H', i - g_PositionCount, kKindHome);
        } else {
            SetUnset(record, 'T', i - FirstTool() + 1, kKindTool);
        }
    }
}

// The axis slots a record line holds: the configured axes, at most six.
std::string RecordAxisLetters() {
    return ConfiguredAxisLetters().substr(0, app::kPositionAxisCount);
}

void WriteRecord(UserDataWriter& writer, const PositionRecord& record, bool tool) {
    // A kind outside the table is written as "ABS=" instead of indexing past the keys.
    const int kind = record.kind >= 0 && record.kind <= kKindTool ? record.kind : 0;
    // One byte longer than the field, so a name that fills it completely still ends in a NUL.
    char name[app::kPositionNameSize + 1] = {};
    std::memcpy(name, record.name, app::kPositionNameSize);
    CCncPositions::ReplaceCharacter(name, '"', '~');
    writer.Append("%sN\"", kKindKeys[kind]);
    writer.AppendText(name);
    writer.Append("\"");
    const std::string letters = RecordAxisLetters();
    for (size_t axis = 0; axis < letters.size(); ++axis) {
        const float value = record.axis[axis];
        if (value != kUnsetFloat) {
            // Rotary axes are marked so that their values are kept apart from unit scaling;
            // ScaledLetter reads them back with a factor of 1.
            const bool rotary = IsRotaryAxis(static_cast<int>(axis));
            writer.Append(" %c%.4f", letters[axis], writer.Stored(value, rotary));
        }
    }
    if (record.clearance != kUnsetFloat) {
        writer.Append(" C%.4f", writer.Stored(record.clearance));
    }
    // Written only when off, since ReadRecord takes a missing L as 1.
    if (record.lift == 0) {
        writer.Append(" L0");
    }
    if (tool) {
        if (record.nominalDiameter != kUnsetFloat) {
            writer.Append(" D%.4f A%.4f", writer.Stored(record.nominalDiameter),
                          writer.Stored(record.actualDiameter));
        }
        if (record.heightOffset != 0.0f) {
            writer.Append(" O%.4f", writer.Stored(record.heightOffset));
        }
        if (record.toolHeight != 0.0f) {
            writer.Append(" H%.4f", writer.Stored(record.toolHeight));
        }
        if (record.maxCurrent != kUnsetFloat) {
            // Not a length, so it is written unscaled, and ReadRecord applies no factor either.
            writer.Append(" M%.4f", record.maxCurrent);
        }
        if (record.maxSpeed != 0) {
            writer.Append(" S%d", record.maxSpeed);
        }
    }
    writer.EndLine();
}

// Writes unset records as well: the reader places each line by counting lines of its kind, so a
// skipped record would move the later ones up.
void WritePositions(UserDataWriter& writer) {
    writer.Header(g_MachineUnit);
    for (int i = 0; i < RecordTotal(); ++i) {
        WriteRecord(writer, g_PositionRecords[i], i >= FirstTool());
    }
    if (g_LastToolLibrary[0] != '\0') {
        writer.Append("LASTLIB=");
        writer.AppendText(g_LastToolLibrary);
        // No line break follows, so this must stay the last line of the file.
        writer.EndLine(false);
    }
}

float ScaledLetter(const UserDataReader& reader, char letter, bool rotary = false) {
    return static_cast<float>(reader.LetterNumber(letter) * (rotary ? 1.0 : reader.Factor()));
}

// Fills a record from its line. A record letter that is also an axis letter belongs to
// the axis (its first place in the letter list), so its own field keeps its value.
void ReadRecord(UserDataReader& reader, PositionRecord& record, int kind, bool tool) {
    // Kind, clearance, axes and lift are reset here. The name and the tool fields are not, so when
    // the line lacks them they keep what FillUnsetRecords put there.
    record.kind = kind;
    record.clearance = kUnsetFloat;
    for (float& value : record.axis) {
        value = kUnsetFloat;
    }
    record.lift = 1;
    // The whole axis list is needed for splitting and for given(), even though a record stores at
    // most six axes.
    const std::string axisLetters = ConfiguredAxisLetters();
    reader.SplitLetters((axisLetters + kRecordLetters).c_str());
    const std::string letters = RecordAxisLetters();
    for (size_t axis = 0; axis < letters.size(); ++axis) {
        if (reader.Has(letters[axis])) {
            record.axis[axis] = ScaledLetter(reader, letters[axis], IsRotaryAxis(int(axis)));
        }
    }
    // With axes X, Y, Z and C configured, "C5" sets the fourth axis and the clearance stays unset.
    auto given = [&](char letter) {
        return axisLetters.find(letter) == std::string::npos && reader.Has(letter);
    };
    if (given('C')) {
        record.clearance = ScaledLetter(reader, 'C');
    }
    if (given('L')) {
        record.lift = reader.LetterInteger('L') > 0 ? 1 : 0;
    }
    if (given('N')) {
        // Zero-filled and copied back at full size, so nothing of the longer default name remains
        // behind a short one.
        char name[app::kPositionNameSize] = {};
        CopyText(name, sizeof name, reader.Letter('N'));
        CCncPositions::ReplaceCharacter(name, '~', '"');
        std::memcpy(record.name, name, sizeof name);
    }
    if (!tool) {
        return;
    }
    // Must stay in the order of the letters "DAOH", which the loop indexes in step with it.
    float* lengths[] = {&record.nominalDiameter, &record.actualDiameter, &record.heightOffset,
                        &record.toolHeight};
    for (int k = 0; k < 4; ++k) {
        if (given("DAOH"[k])) {
            *lengths[k] = ScaledLetter(reader, "DAOH"[k]);
        }
    }
    if (given('M')) {
        record.maxCurrent = static_cast<float>(reader.LetterNumber('M'));
    }
    if (given('S')) {
        record.maxSpeed = reader.LetterInteger('S');
    }
}

// Line counters of the three record kinds while one file is read.
struct RecordCounters {
    // Each counter is the next free place within its kind, so lines of different kinds may be
    // mixed in the file.
    int positions = 0;
    int homes = 0;
    int tools = 0;
};

void ReadPositionsLine(UserDataReader& reader, RecordCounters& count) {
    if (reader.KeyIs("UNIT=")) {
        reader.ReadUnit();
    } else if (reader.KeyIs("LASTLIB=")) {
        CopyText(g_LastToolLibrary, app::kFolderSize, reader.Value());
    } else if (reader.KeyIs("ABS=") || reader.KeyIs("LOC=")) {
        // Uses <= where homes and tools use <, because position 0 makes one more record than the
        // count. Surplus lines of any kind are ignored.
        if (count.positions <= g_PositionCount) {
            const int kind = reader.KeyIs("ABS=") ? kKindAbsolute : kKindLocal;
            ReadRecord(reader, g_PositionRecords[count.positions++], kind, false);
        }
    } else if (reader.KeyIs("HOME=")) {
        if (count.homes < g_HomeCount) {
            ReadRecord(reader, g_PositionRecords[FirstHome() + count.homes++], kKindHome, false);
        }
    } else if (reader.KeyIs("TC=")) {
        if (count.tools < g_ToolCount) {
            ReadRecord(reader, g_PositionRecords[FirstTool() + count.tools++], kKindTool, true);
        }
    }
}

}  // namespace

void CCncPositions::LoadPositions() {
    // The counts must be set before this call, as they fix the array's size and layout.
    if (g_PositionCount < 0 || g_HomeCount < 0 || g_ToolCount < 0) {
        return;
    }
    void* records = std::realloc(static_cast<void*>(g_PositionRecords),
                                 sizeof(PositionRecord) * static_cast<size_t>(RecordTotal()));
    // A failed realloc leaves the old block valid, and the global still points to it.
    if (records == nullptr) {
        return;
    }
    g_PositionRecords = static_cast<PositionRecord*>(records);
    m_PositionsLoaded = 1;
    // Needed before reading: memory added by realloc has no defined content, and the file may hold
    // fewer lines than there are records.
    FillUnsetRecords();
    RecordCounters count;
    Load(app::kStoredPositionsFile, kPositionRules, m_PositionsLoaded, "SPOS.POS file not found.",
         &CCncPositions::SavePositions,
         [&](UserDataReader& reader) { ReadPositionsLine(reader, count); });
}

// Without records or before a load there is nothing to write. The callback, if one is set, runs
// after Save has returned.
void CCncPositions::SavePositions() {
    if (g_PositionRecords == nullptr || m_PositionsLoaded == 0) return;
    Save(app::kStoredPositionsFile, WritePositions);
    if (m_PositionsSaved) m_PositionsSaved();
}

void CCncPositions::FreePositionRecords() {
    ResetStoredPositions();
    // Makes SavePositions do nothing until LoadPositions has set up the records again.
    m_PositionsLoaded = 0;
}
