// The position record commands: L500 and L501 store a position, home or tool-change
// position once the machine has stopped; L500.2 edits a tool's record at once.
#pragma once

namespace machine {
// Characters of a record's name text that are kept.
constexpr int kRecordNameTextSize = 34;
}  // namespace machine

// L500's name text, kept from its parse stage to its execute stage; `given` when the
// line named one.
struct RecordNameText {
    char text[machine::kRecordNameTextSize];
    int given;
};
extern RecordNameText g_RecordNameText;

// Axis letters, then P, H or T (exactly one: the record), L the lift flag (0 or 1), C
// the clearance, I 1 for values taken as they stand, N"name". Saves SPOS.POS.
void CmdL500(char* text);
void CmdL501(char* text);
// T the tool; N nominal and A actual diameter, C the compensation, O the height offset,
// H the tool height, M the maximum current, S the maximum speed. A letter without a
// value clears its field.
void CmdL500_2(char* text);

void ResetPositionRecordCommands();
