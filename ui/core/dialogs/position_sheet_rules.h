// The stored positions, homes and tools as the sheets and the stored-positions strip show
// and edit them: record texts, field texts, the tool diameter rule, Get Pos values and the
// lines a chosen entry runs. No toolkit; the sheets stay thin over this.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PositionRecord;

namespace uicore {

// The value an empty field stores in a length word.
inline constexpr float kUnsetValue = 1e8f;

// The sheets' results: OK, cancelled, and kGoToResultBase + record number from Go To.
inline constexpr int kSheetOk = 1;
inline constexpr int kSheetCancelled = 2;
inline constexpr int kGoToResultBase = 10;

// A record's text: `label` ('P', 'H' or 'T'), the number, a blank and the name (its first
// 33 bytes, never half a UTF-8 character) padded to 34, cut so it always fits the 40-byte
// field with its end.
std::string RecordText(char label, int number, std::string_view name);
// Writes RecordText into `record`'s name field.
void StoreRecordText(PositionRecord& record, char label, int number, std::string_view name);
// The record's text as the screen shows it (UTF-8 where valid, else Latin-1).
std::string RecordDisplayText(const PositionRecord& record);
// The name an edit shows: the record's text without its label (letter, number and one
// blank; a text that starts with no label keeps its first letter) and without trailing
// blanks.
std::string RecordName(const PositionRecord& record);

// A length word's field text: "%.4f" (or `format`), empty when unset.
std::string FieldText(float value, const char* format = "%.4f");
// A negated word (height offset, tool height): the negated value, empty when 0.
std::string NegatedFieldText(float value);
// The maximum spindle speed: "%d", empty when 0.
std::string SpeedFieldText(int value);
// An edit's text as a length word: empty is unset, anything else its leading number
// (0 when it holds none).
float FieldValue(std::string_view text);
// As a negated word: empty is 0, anything else its leading number negated.
float NegatedFieldValue(std::string_view text);
int SpeedFieldValue(std::string_view text);

// Nominal and actual diameter and compensation, kUnsetValue where unset.
struct ToolDiameters {
    float nominal = kUnsetValue;
    float actual = kUnsetValue;
    float compensation = kUnsetValue;
};
// The three diameters after the operator's edit: the first field that differs from the
// record (nominal, else actual, else compensation) decides the other two.
ToolDiameters ApplyDiameterRule(const ToolDiameters& typed, const ToolDiameters& stored);
// (actual - nominal) / 2 when both are set, else `compensation` as it stands.
float ComputedCompensation(float nominal, float actual, float compensation);

// Which page a Get Pos or a list belongs to.
enum class SheetPage { Positions, Homes, ToolPositions, ToolLibrary };
// The value Get Pos puts into axis edit `axis` of `page` (`absolute`: the Positions page's
// Absolute button) from the machine position, work offset and local offset.
std::string GetPosText(SheetPage page, bool absolute, float machine, float workOffset, float localOffset);

// The line the view runs for a sheet's Go To result (positions, homes, tools counted as
// one list); nothing for results 1 and 2 and entries past the list.
std::optional<std::string> SheetResultLine(int result, int positions, int homes, int tools, bool (*isLocal)(int));
// The line the strip's Go runs for combo entry `index` (0-based; positions, then homes).
std::optional<std::string> StripGoLine(int index, int positions, int homes, bool local);

// What the strip's Edit opens for combo entry `index`.
struct StripEdit {
    int command = 0;  // the Positions or Home Positions command
    int index = 0;    // the chosen index for that command
};
StripEdit StripEditTarget(int index, int positions, int homes);

// After the current tool of a changer with tool offsets on was edited: its axis's first
// work shift and work offset become the tool's height and height offset, the spindle's
// limit its maximum speed. `tool` is the edited tool number (1 to the tool count).
// True when a changer held it.
bool ApplyEditedCurrentTool(int tool, const PositionRecord& record);

}  // namespace uicore
