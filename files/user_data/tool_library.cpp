// Tool library files: the tool part of the stored positions, kept apart so an operator
// can switch between sets of tools. The caller opens and closes the stream.
//
// Height offset and tool height appear with their sign reversed, as the tool library
// page shows them.
#include <cstring>

#include "files/user_data/positions.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/settings/units.h"
#include "files/user_data/user_data_file.h"

namespace {

using app::kUnsetFloat;

// A tool name read from a library is cut to this many characters.
constexpr int kLibraryNameLength = 15;

constexpr UserDataLineRules kToolLibraryRules = {
    .pieceLength = 255, .keepQuotedCase = false, .tabsAsBlanks = false, .unknownUnitIsInch = false};

void WriteTool(UserDataWriter& writer, const PositionRecord& tool) {
    char name[app::kPositionNameSize + 1] = {};
    std::memcpy(name, tool.name, app::kPositionNameSize);
    CCncPositions::ReplaceCharacter(name, '"', '~');
    writer.Append("TOOL=N\"");
    writer.AppendText(name);
    writer.Append("\"");
    if (tool.nominalDiameter != kUnsetFloat) {
        writer.Append(" D%.4f", writer.Stored(tool.nominalDiameter));
    }
    if (tool.actualDiameter != kUnsetFloat) {
        writer.Append(" A%.4f", writer.Stored(tool.actualDiameter));
    }
    if (tool.heightOffset != 0.0f) {
        writer.Append(" O%.4f", -writer.Stored(tool.heightOffset));
    }
    if (tool.toolHeight != 0.0f) {
        writer.Append(" H%.4f", -writer.Stored(tool.toolHeight));
    }
    if (tool.maxCurrent != kUnsetFloat) {
        writer.Append(" M%.4f", tool.maxCurrent);
    }
    if (tool.maxSpeed != 0) {
        writer.Append(" S%d", tool.maxSpeed);
    }
    writer.EndLine();
}

// Every field is set, given or not: a missing letter resets it to its unset value.
void ReadTool(const UserDataReader& reader, PositionRecord& tool) {
    char name[kLibraryNameLength + 1] = {};
    if (reader.Has('N')) {
        CopyText(name, sizeof name, reader.Letter('N'));
        CCncPositions::ReplaceCharacter(name, '~', '"');
    }
    std::memset(tool.name, 0, sizeof tool.name);
    std::memcpy(tool.name, name, sizeof name);
    auto length = [&](char letter, float unset) {
        return reader.Has(letter)
                   ? static_cast<float>(reader.LetterNumber(letter) * reader.Factor())
                   : unset;
    };
    tool.nominalDiameter = length('D', kUnsetFloat);
    tool.actualDiameter = length('A', kUnsetFloat);
    tool.heightOffset = -length('O', 0.0f);
    tool.toolHeight = -length('H', 0.0f);
    tool.maxCurrent = reader.Has('M') ? static_cast<float>(reader.LetterNumber('M')) : kUnsetFloat;
    tool.maxSpeed = reader.LetterInteger('S');
}

}  // namespace

void CCncPositions::SaveToolLibrary(FILE* file) {
    UserDataWriter writer(file, WriteFactor());
    writer.Header(g_MachineUnit);
    if (g_PositionRecords == nullptr) {
        return;
    }
    for (int tool = 1; tool <= g_ToolCount; ++tool) {
        WriteTool(writer, g_PositionRecords[ToolRecordIndex(tool)]);
    }
}

void CCncPositions::LoadToolLibrary(FILE* file) {
    UserDataReader reader(file, kToolLibraryRules);
    int count = 0;
    while (reader.NextLine()) {
        if (reader.KeyIs("UNIT=")) {
            reader.ReadUnit();
        } else if (reader.KeyIs("TOOL=") && g_PositionRecords != nullptr) {
            if (count < g_ToolCount) {
                reader.SplitLetters("NDAOHMS");
                ReadTool(reader, g_PositionRecords[ToolRecordIndex(count + 1)]);
            }
            ++count;
        }
    }
}
