// The position sheets' rules: record texts and names, field texts, the tool diameter rule,
// Get Pos values and the lines a chosen entry or a strip entry runs.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "data/settings/stored_positions.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/dialogs/position_sheet_rules.h"

namespace {

using uicore::kUnsetValue;

// The rest of the field is zero, but a text as long as the field fills it to the last byte and
// leaves no end. The tests use this to start from a field without one.
PositionRecord WithName(const std::string& text) {
    PositionRecord record{};
    std::memcpy(record.name, text.data(), std::min(text.size(), sizeof record.name));
    return record;
}

TEST(PositionRecordText, LabelNameAndPaddingAlwaysFitTheField) {
    struct Case {
        char label;
        int number;
        std::string name;
        std::string expected;
    };
    const std::string wide(34, 'W');
    // The name part is 34 wide: "Nine" and 30 blanks, "Ten" and 31. A longer name is cut to 33
    // characters, so one blank follows the 33 x. With the six characters of "P1000 " only 33 more
    // fit in the 39 that leave room for the end.
    const Case cases[] = {
        {'P', 9, "Nine", "P9 Nine" + std::string(30, ' ')},
        {'H', 10, "Ten", "H10 Ten" + std::string(31, ' ')},
        {'T', 1, std::string(40, 'x'), "T1 " + std::string(33, 'x') + " "},
        // "P1000 " and 34 wide would be 40 characters and the end: the name is cut.
        {'P', 1000, wide, "P1000 " + std::string(33, 'W')},
    };
    for (const Case& c : cases) {
        const std::string text = uicore::RecordText(c.label, c.number, c.name);
        EXPECT_EQ(text, c.expected) << c.number;
        EXPECT_LE(text.size(), static_cast<size_t>(app::kPositionNameSize - 1));
    }
    // Twenty two-byte characters: the cut falls between characters, never inside one.
    std::string umlauts;
    // The 20 characters take 40 bytes. A plain cut at 33 bytes would split the seventeenth, so the
    // name goes back to 32 bytes, sixteen whole characters.
    for (int i = 0; i < 20; ++i) umlauts += "\xC3\xA4";
    const std::string cut = uicore::RecordText('P', 1, umlauts);
    EXPECT_EQ(cut.substr(0, 3 + 32), "P1 " + umlauts.substr(0, 32));
    EXPECT_EQ(uicore::RecordName(WithName(cut)), umlauts.substr(0, 32));
    // The field starts full of z with no zero in it, so the end checked below can only come from
    // StoreRecordText.
    PositionRecord record = WithName(std::string(40, 'z'));
    uicore::StoreRecordText(record, 'P', 1000, wide);
    EXPECT_EQ(record.name[app::kPositionNameSize - 1], '\0') << "the field keeps its end";
}

TEST(PositionRecordText, NamesShowWithoutTheirLabelAndStoreBackWithOneBlank) {
    struct Case {
        std::string text;
        std::string name;
    };
    // A letter, its digits and the blank after them are taken as the label and removed, then the
    // blanks at the end. Blanks inside the name stay, as in "Eleven  two words". "Endmill" has no
    // digits after its first letter, so it is all name.
    const Case cases[] = {
        {"P9 Nine" + std::string(30, ' '), "Nine"},
        {"P10 Ten" + std::string(31, ' '), "Ten"},
        {"P11 Eleven  two words ", "Eleven  two words"},
        {"P120 Far", "Far"},
        {"H3", ""},
        {"P4" + std::string(34, ' '), ""},
        {"Endmill", "Endmill"},
    };
    for (const Case& c : cases) EXPECT_EQ(uicore::RecordName(WithName(c.text)), c.name) << c.text;
    // The byte E9 alone is not valid UTF-8, so it is taken as Latin-1 and becomes the two bytes C3
    // A9.
    EXPECT_EQ(uicore::RecordDisplayText(WithName("P1 Caf\xE9")), "P1 Caf\xC3\xA9") << "not UTF-8: read as Latin-1";
    // The numbers cross from one digit to two, where the label gets longer. A label cut at a fixed
    // width would leave a digit or a second blank in the name each time it is stored.
    for (int number : {9, 10, 11}) {
        PositionRecord record = WithName(uicore::RecordText('P', number, "Name"));
        uicore::StoreRecordText(record, 'P', number, uicore::RecordName(record));
        // The compared length is the letter, the digits and the six characters of " Name ", so 8
        // for P9 and 9 for P10. The last blank is the first of the padding.
        EXPECT_EQ(std::string(record.name).substr(0, 7 + std::to_string(number).size()), "P" + std::to_string(number) + " Name ");
        EXPECT_EQ(uicore::RecordName(record), "Name") << "stored twice, still one blank";
    }
}

TEST(PositionFields, EmptyFieldsAreUnsetAndNegatedWordsShowTheirSign) {
    EXPECT_EQ(uicore::FieldText(kUnsetValue), "");
    EXPECT_EQ(uicore::FieldText(1.5f), "1.5000");
    EXPECT_EQ(uicore::FieldText(2.25f, "%.3f"), "2.250");
    // An empty field means "not set" and gives the unset value, while text without a number gives
    // a true 0. Callers must keep the two apart. A number followed by other text, like "12.5mm",
    // is read up to the text.
    EXPECT_EQ(uicore::FieldValue(""), kUnsetValue);
    EXPECT_EQ(uicore::FieldValue("abc"), 0.0f) << "no number reads as 0";
    EXPECT_EQ(uicore::FieldValue("12.5mm"), 12.5f);
    // These fields show the stored number with its sign turned, so "2" stores -2 and -2 shows as
    // 2. They use 0 for "not set", not the unset value, so an empty field and 0 stand for each
    // other.
    EXPECT_EQ(uicore::NegatedFieldValue("2"), -2.0f);
    EXPECT_EQ(uicore::NegatedFieldValue(""), 0.0f);
    EXPECT_EQ(uicore::NegatedFieldText(-2.0f), "2.0000");
    EXPECT_EQ(uicore::NegatedFieldText(0.0f), "");
    EXPECT_EQ(uicore::SpeedFieldText(0), "");
    EXPECT_EQ(uicore::SpeedFieldValue("18000"), 18000);
    // 1e30 does not fit an int. It becomes 0, the value that the speed field shows as empty.
    EXPECT_EQ(uicore::SpeedFieldValue("1e30"), 0) << "out of range stores none";
}

TEST(ToolDiameterRule, TheFirstChangedFieldDecidesTheOtherTwo) {
    using D = uicore::ToolDiameters;
    const float u = kUnsetValue;
    struct Case {
        const char* what;
        D typed;
        D stored;
        D expected;
    };
    // Actual is nominal plus twice the compensation. Typing actual 10.5 on nominal 10 gives 0.25,
    // and typing compensation 0.5 on nominal 10 gives actual 11. A changed nominal keeps a set
    // actual, so 9 and 11 give 1. Without a nominal, a typed actual supplies it, but a typed
    // compensation has nothing to build on and all three become unset. In the last row 10.00001
    // counts as equal to 10. If it counted as a change, the compensation would be recomputed as
    // 0.499995.
    const Case cases[] = {
        {"nominal typed, no actual", {10, u, u}, {u, u, u}, {10, 10, 0}},
        {"actual typed", {10, 10.5f, 0}, {10, 10, 0}, {10, 10.5f, 0.25f}},
        {"compensation typed", {10, 10.5f, 0.5f}, {10, 10.5f, 0.25f}, {10, 11, 0.5f}},
        {"nominal cleared", {u, 11, 0.5f}, {10, 11, 0.5f}, {u, u, u}},
        {"nominal changed, actual set", {9, 11, 0.5f}, {10, 11, 0.5f}, {9, 11, 1}},
        {"actual without nominal", {u, 8, u}, {u, u, u}, {8, 8, 0}},
        {"actual cleared", {10, u, 0.25f}, {10, 10.5f, 0.25f}, {10, 10, 0}},
        {"compensation cleared", {10, 11, u}, {10, 11, 0.5f}, {10, 10, u}},
        {"compensation without nominal", {u, 5, 1}, {u, 5, 0}, {u, u, u}},
        {"same text is no change", {10.00001f, 11, 0.5f}, {10, 11, 0.5f}, {10.00001f, 11, 0.5f}},
    };
    for (const Case& c : cases) {
        const D d = uicore::ApplyDiameterRule(c.typed, c.stored);
        EXPECT_FLOAT_EQ(d.nominal, c.expected.nominal) << c.what;
        EXPECT_FLOAT_EQ(d.actual, c.expected.actual) << c.what;
        EXPECT_FLOAT_EQ(d.compensation, c.expected.compensation) << c.what;
    }
    // The third argument is what the caller gets back when the compensation can't be computed.
    // With nominal and actual both set it is ignored, and (10.5 - 10) / 2 is returned.
    EXPECT_FLOAT_EQ(uicore::ComputedCompensation(10, 10.5f, u), 0.25f);
    EXPECT_FLOAT_EQ(uicore::ComputedCompensation(u, 10.5f, 3), 3);
}

TEST(GetPos, EachPageTakesItsOwnCoordinates) {
    using uicore::SheetPage;
    // Machine 10, work offset 2, local offset 0.5.
    EXPECT_EQ(uicore::GetPosText(SheetPage::Positions, true, 10, 2, 0.5f), "10.0000");
    // A local position takes off both offsets, 10 - 2 - 0.5 = 7.5, and shows three decimals where
    // the others show four. Homes take off the work offset only, 10 - 2 = 8. Tool positions ignore
    // both and use the machine value, as absolute positions do.
    EXPECT_EQ(uicore::GetPosText(SheetPage::Positions, false, 10, 2, 0.5f), "7.500");
    EXPECT_EQ(uicore::GetPosText(SheetPage::Homes, false, 10, 2, 0.5f), "8.0000");
    EXPECT_EQ(uicore::GetPosText(SheetPage::ToolPositions, false, 10, 2, 0.5f), "10.0000");
}

// SheetResultLine passes the position number counted from 1, not the sheet's result code, so 2
// stands for result 12.
bool SecondIsLocal(int n) { return n == 2; }

TEST(SheetResult, GoToNamesAnEntryOfPositionsHomesAndTools) {
    // Entry codes start at 11 and run through the three lists without a gap: positions 11 to 14,
    // homes 15 to 17, tools 18 and 19. Result 15 is therefore 15 - 10 - 4 = home 1. Codes below
    // and beyond this range name no entry and give no line. Absolute positions and tools move with
    // G53, local positions and homes with G0.
    struct Case {
        int result;
        std::optional<std::string> line;
    };
    // 4 positions (the second local), 3 homes, 2 tools.
    const Case cases[] = {
        {1, std::nullopt},        {2, std::nullopt},      {10, std::nullopt},   {11, "G53 P1"},
        {12, "G0 P2"},            {14, "G53 P4"},         {15, "G0 H1"},        {17, "G0 H3"},
        {18, "G53 T1"},           {19, "G53 T2"},         {20, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(uicore::SheetResultLine(c.result, 4, 3, 2, SecondIsLocal), c.line) << c.result;
    }
    // With no function to ask, a position counts as absolute, so this result gives G53 where the
    // table above gives G0.
    EXPECT_EQ(uicore::SheetResultLine(12, 5, 0, 0, nullptr), "G53 P2") << "position 2 of 5";
}

TEST(PositionsStrip, EntriesRunPositionsThenHomes) {
    // 4 absolute positions and 2 homes.
    for (int index = 0; index < 4; ++index) {
        // The strip counts from 0 and the line from 1. The last argument says whether the position
        // is local and turns G53 into G0.
        EXPECT_EQ(uicore::StripGoLine(index, 4, 2, false), "G53 P" + std::to_string(index + 1));
    }
    EXPECT_EQ(uicore::StripGoLine(1, 4, 2, true), "G0 P2");
    // Homes follow the positions, so index 4 is 4 - 4 = 0, the first home. Index 6 equals the 4
    // positions and 2 homes together and lies just past the end.
    EXPECT_EQ(uicore::StripGoLine(4, 4, 2, false), "G0 H1");
    EXPECT_EQ(uicore::StripGoLine(5, 4, 2, false), "G0 H2");
    EXPECT_EQ(uicore::StripGoLine(6, 4, 2, false), std::nullopt);
    EXPECT_EQ(uicore::StripGoLine(-1, 4, 2, false), std::nullopt) << "no selection runs nothing";

    namespace cmd = uicore::cmd;
    struct Case {
        int index;
        int command;
        int chosen;
    };
    // The edit opens the sheet that holds the entry, with the index counted inside that sheet:
    // strip index 5 is 5 - 4 = 1 among the homes. An index outside the strip opens the positions
    // at their first entry.
    const Case edits[] = {{2, cmd::kPositions, 2}, {4, cmd::kHomePositions, 0}, {5, cmd::kHomePositions, 1},
                          {-1, cmd::kPositions, 0}, {6, cmd::kPositions, 0}};
    for (const Case& c : edits) {
        const uicore::StripEdit edit = uicore::StripEditTarget(c.index, 4, 2);
        EXPECT_EQ(edit.command, c.command) << c.index;
        EXPECT_EQ(edit.index, c.chosen) << c.index;
    }
}

}  // namespace
