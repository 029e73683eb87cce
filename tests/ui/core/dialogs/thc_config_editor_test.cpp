// The torch height configurations editor over the saved list itself: the checks and
// their messages in order, names that clash, Add and Delete with their questions, the
// change question, what a switched-off height stores, the gas console's dialects and
// the tip picture's name and lookup.
#include <gtest/gtest.h>

#include "devices/height_fixture.h"
#include "devices/thc_configurations.h"
#include "ui/core/dialogs/thc_config_editor.h"

namespace uicore {
namespace {

using platform::BoxAnswer;

// The editor works on the real global list, not a copy. The checks therefore read back through the
// list what the editor stored, and the questions and messages are collected by the prompt.
class ThcConfigEditorTest : public heighttest::HeightBlockTest {
protected:
    // The base fixture comes first because the rest builds on what it sets up. The list must be
    // loaded before the editor opens on entry 0, the one named "Default".
    void SetUp() override {
        HeightBlockTest::SetUp();
        heighttest::ConfigureTorchTable();
        g_ThcConfigurations.LoadConfigurations();
        editor_.Open(0);
    }
    // The order is the reverse of SetUp: the list is freed while the base fixture still stands,
    // and the gas settings go back to "no console" for the next test.
    void TearDown() override {
        g_ThcConfigurations.Free();
        g_AutoGasSettings = {};
        HeightBlockTest::TearDown();
    }
    // Adds "New Config" and renames it, so the next Add can follow.
    int AddNamed(const char* name) {
        EXPECT_TRUE(editor_.OnAdd());
        ThcEditFields fields = editor_.ShowRecord(editor_.Selected());
        fields.name = name;
        EXPECT_TRUE(editor_.StoreRecord(editor_.Selected(), fields, false));
        return editor_.Selected();
    }
    // This reads the stored record, not the editor's fields, so an edit that was not saved does
    // not show here.
    ThcMaterialRecord Entry(int n) const {
        ThcMaterialRecord entry{};
        g_ThcConfigurations.Entry(n, entry);
        return entry;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : prompt_.Boxes()) texts.push_back(box.text);
        return texts;
    }

    ThcConfigEditor editor_{g_ThcConfigurations};
};

TEST_F(ThcConfigEditorTest, TheChecksRunInOrderAndTheFirstFailureStoresNothing) {
    const int n = AddNamed("Mild");
    ThcEditFields valid = editor_.ShowRecord(n);
    // A height whose switch is off is stored as 0 whatever its field says, so the switches are on
    // to make the texts of these fields count.
    valid.pierceOn = valid.cutOn = valid.elevationOn = true;
    // This array and the messages below run in parallel: index k in one belongs to index k in the
    // other. A new check needs its field and its message at the same place in both.
    std::string ThcEditFields::*order[] = {
        &ThcEditFields::feedRate,      &ThcEditFields::targetVolts,    &ThcEditFields::coldTime,
        &ThcEditFields::coldPierceDelay, &ThcEditFields::pierceDelay,  &ThcEditFields::endDelay,
        &ThcEditFields::slowStartTime, &ThcEditFields::slowFeed,       &ThcEditFields::earlyOff,
        &ThcEditFields::touchDistance, &ThcEditFields::pierceHeight,   &ThcEditFields::cutHeight,
        &ThcEditFields::cutDelay,      &ThcEditFields::elevationHeight, &ThcEditFields::activeDelay,
    };
    const char* messages[] = {
        "Invalid Feed Rate.",          "Invalid Target Voltage.",   "Invalid Cold Time.",
        "Invalid Cold Pierce Delay.",  "Invalid Pierce Delay.",     "Invalid End Delay.",
        "Invalid Slow Start Time.",    "Invalid Slow Start Feed Percentage.", "Invalid Early Off Distance.",
        "Invalid Touch Distance.",     "Invalid Pierce Height.",    "Invalid Cut Height.",
        "Invalid Cut Delay.",          "Invalid Elevation Height.", "Invalid THC Active Delay.",
    };
    for (size_t k = 0; k < std::size(order); ++k) {
        ThcEditFields fields = valid;
        fields.name = "Renamed";
        // Field k and those after it are bad, while those before it are good. Getting message k
        // therefore proves that this check comes before the later ones: with k at 13 both the
        // elevation height and the active delay are bad, and only the elevation height is
        // reported.
        for (size_t later = k; later < std::size(order); ++later) fields.*order[later] = "abc";
        const size_t before = prompt_.Boxes().size();
        EXPECT_FALSE(editor_.StoreRecord(n, fields, false));
        // One box per attempt: the first failure ends the checks, so the operator is not shown a
        // message for each bad field.
        ASSERT_EQ(prompt_.Boxes().size(), before + 1);
        EXPECT_EQ(prompt_.Boxes().back().text, messages[k]);
        EXPECT_EQ(prompt_.Boxes().back().caption, "Error");
        EXPECT_EQ(prompt_.Boxes().back().style.icon, platform::BoxIcon::Warning);
        // The new name is valid by itself, so the old one still being there shows that the good
        // fields are not stored when another fails.
        EXPECT_STREQ(Entry(n).Name, "Mild") << "nothing stored";
    }
    // The same fields without a bad text are accepted, so the refusals above came from the texts
    // alone.
    EXPECT_TRUE(editor_.StoreRecord(n, valid, false));
}

TEST_F(ThcConfigEditorTest, ARenameToATakenNameIsRefusedAndTheEntryKeepsItsValues) {
    AddNamed("Mild");
    const int n = AddNamed("Stainless");
    ThcEditFields fields = editor_.ShowRecord(n);
    // The voltage is good and only the name clashes. The voltage staying at 110 shows that the
    // name is checked before any value is written.
    fields.name = "Mild";
    fields.targetVolts = "140";
    EXPECT_FALSE(editor_.StoreRecord(n, fields, true));
    EXPECT_EQ(BoxTexts().back(), "Can't use duplicate names.");
    EXPECT_STREQ(Entry(n).Name, "Stainless");
    EXPECT_FLOAT_EQ(Entry(n).TargetVoltage, 110.0f);
}

TEST_F(ThcConfigEditorTest, ASecondAddWithoutRenamingGivesBothMessages) {
    EXPECT_TRUE(editor_.OnAdd());
    EXPECT_EQ(editor_.Count(), 2);
    EXPECT_EQ(editor_.Selected(), 1);
    EXPECT_STREQ(Entry(1).Name, "New Config");
    EXPECT_FALSE(editor_.OnAdd());
    // The first message comes from the name check and the second from Add itself, in that order.
    // The list and its count stay as they were.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Can't use duplicate names.", "Can't add new record."}));
    EXPECT_EQ(editor_.Count(), 2);
}

TEST_F(ThcConfigEditorTest, DeletingTheEntryInForceAsksTwiceAndFallsBackToDefault) {
    AddNamed("Mild");
    const int n = AddNamed("Stainless");
    // Opening on an entry makes it the one in force, which is what brings up the second question.
    editor_.Open(n);
    // Answers are used in the order they are queued, one for each question, so the Yes goes to the
    // first and the No to the second.
    prompt_.QueueAnswer(BoxAnswer::Yes);
    prompt_.QueueAnswer(BoxAnswer::No);
    EXPECT_FALSE(editor_.OnDelete()) << "a No to the second question stops";
    EXPECT_EQ(editor_.Count(), 3);

    prompt_.QueueAnswer(BoxAnswer::Yes);
    prompt_.QueueAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(editor_.OnDelete());
    const auto boxes = prompt_.Boxes();
    // Each attempt asked two questions and the boxes of both are kept, so those of the second
    // attempt are at 2 and 3.
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[2].text, "Are you sure?");
    EXPECT_EQ(boxes[3].text, "Delete the active configuration and reset to default?");
    EXPECT_EQ(boxes[3].caption, "Delete?");
    EXPECT_EQ(editor_.Count(), 2);
    // With its entry gone, the editor goes back to entry 0 both for what is shown and for what is
    // in force.
    EXPECT_EQ(editor_.Selected(), 0);
    EXPECT_EQ(editor_.ActiveAtOpen(), 0);

    // Another entry than the one in force: one question.
    editor_.OnSelect(1, editor_.ShowRecord(0));
    prompt_.QueueAnswer(BoxAnswer::Yes);
    EXPECT_TRUE(editor_.OnDelete());
    // Four boxes came from the two attempts above, so this delete added just one. The fields given
    // to OnSelect were unchanged, so leaving the entry asked nothing.
    EXPECT_EQ(prompt_.Boxes().size(), 5u);
    EXPECT_EQ(editor_.Names(), (std::vector<std::string>{"Default"}));
}

TEST_F(ThcConfigEditorTest, DefaultIsReadOnly) {
    const ThcEditEnables enables = editor_.Enables(0);
    EXPECT_FALSE(enables.entry);
    EXPECT_FALSE(enables.psi);
    EXPECT_FALSE(enables.pierceHeight);
    EXPECT_FALSE(enables.gases);
    ThcEditFields fields = editor_.ShowRecord(0);
    fields.targetVolts = "200";
    // Save and Done both drop the edit on entry 0 without a message, and Delete refuses it before
    // its first question, so no box appears at all.
    editor_.OnSave(fields);
    editor_.OnDone(fields);
    EXPECT_FLOAT_EQ(Entry(0).TargetVoltage, 110.0f);
    EXPECT_FALSE(editor_.OnDelete());
    EXPECT_TRUE(prompt_.Boxes().empty());
}

TEST_F(ThcConfigEditorTest, ADisabledHeightStoresZero) {
    const int n = AddNamed("Mild");
    ThcEditFields fields = editor_.ShowRecord(n);
    fields.pierceOn = fields.cutOn = true;
    fields.pierceHeight = "3.5";
    fields.cutHeight = "1.5";
    fields.cutDelay = "0.5";
    ASSERT_TRUE(editor_.StoreRecord(n, fields, false));
    EXPECT_FLOAT_EQ(Entry(n).PierceHeight, 3.5f);
    EXPECT_EQ(Entry(n).PierceHeightOn, 1);

    // The field still holds "3.5", so the 0 comes from the switch and not from the text. The cut
    // height has its own switch and keeps 1.5.
    fields.pierceOn = false;
    ASSERT_TRUE(editor_.StoreRecord(n, fields, false));
    EXPECT_EQ(Entry(n).PierceHeightOn, 0);
    EXPECT_FLOAT_EQ(Entry(n).PierceHeight, 0.0f);
    EXPECT_FLOAT_EQ(Entry(n).CutHeight, 1.5f);
}

TEST_F(ThcConfigEditorTest, AChangeAsksBeforeAnotherEntryIsShownAndNoKeepsTheEntry) {
    AddNamed("Mild");
    const int n = AddNamed("Stainless");
    ThcEditFields fields = editor_.ShowRecord(n);
    // The second argument is what the screen shows for the entry being left. It is compared with
    // the stored record, and a difference is what brings up the question.
    editor_.OnSelect(1, fields);
    EXPECT_TRUE(prompt_.Boxes().empty()) << "nothing changed, nothing asked";
    EXPECT_EQ(editor_.Selected(), 1);

    editor_.OnSelect(n, editor_.ShowRecord(1));
    fields = editor_.ShowRecord(n);
    fields.slowFeed = "50";
    prompt_.QueueAnswer(BoxAnswer::No);
    // No drops the edit but still moves on: the stored feed stays 0 and entry 1 is selected. There
    // is no answer here that keeps the operator on the old entry.
    editor_.OnSelect(1, fields);
    ASSERT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_EQ(prompt_.Boxes()[0].text, "Do you wish to save changes?");
    EXPECT_EQ(prompt_.Boxes()[0].caption, "Save Changes");
    EXPECT_FLOAT_EQ(Entry(n).SlowFeedPercent, 0.0f);
    EXPECT_EQ(editor_.Selected(), 1) << "the answer does not stop the change";

    editor_.OnSelect(n, editor_.ShowRecord(1));
    prompt_.QueueAnswer(BoxAnswer::Yes);
    // The fields still hold the refused edit, so this leaves the same entry with the same change.
    // Yes stores it into the entry being left, n, and not into entry 1.
    editor_.OnSelect(1, fields);
    EXPECT_FLOAT_EQ(Entry(n).SlowFeedPercent, 50.0f);
}

TEST_F(ThcConfigEditorTest, QuotesNeverReachTheSavedTexts) {
    const int n = AddNamed("Mild");
    ThcEditFields fields = editor_.ShowRecord(n);
    // Quotes are dropped and not replaced, wherever they stand: inside the name, between the
    // digits of the amps and around the whole PSI text.
    fields.name = "1/2\" plate";
    fields.amps = "4\"5";
    fields.psi = "\"80\"";
    ASSERT_TRUE(editor_.StoreRecord(n, fields, false));
    EXPECT_STREQ(Entry(n).Name, "1/2 plate");
    EXPECT_STREQ(Entry(n).Amps, "45");
    EXPECT_STREQ(Entry(n).Psi, "80");
}

TEST_F(ThcConfigEditorTest, TheGasConsoleDialectOpensItsFields) {
    const int n = AddNamed("Mild");
    struct Case {
        int configured;
        int dialect;
        bool psi, procId, elevation, gases;
    };
    // Without a console, and with dialect 2, the editor looks the same: PSI open, no gases.
    // Dialect 1 adds the elevation choice and the gases. Dialect 3 closes PSI and shows the
    // process labels. The cold and slow fields open and close together with PSI, so both are
    // checked against one column.
    const Case cases[] = {
        {0, 0, true, false, false, false},
        {1, 1, true, false, true, true},
        {1, 2, true, false, false, false},
        {1, 3, false, true, true, false},
    };
    for (const Case& c : cases) {
        g_AutoGasSettings.configured = c.configured;
        g_AutoGasSettings.dialect = c.dialect;
        const ThcEditEnables e = editor_.Enables(n);
        EXPECT_EQ(e.psi, c.psi) << c.dialect;
        EXPECT_EQ(e.coldAndSlow, c.psi) << c.dialect;
        EXPECT_EQ(e.procIdLabels, c.procId) << c.dialect;
        EXPECT_EQ(e.elevationRadios, c.elevation) << c.dialect;
        EXPECT_EQ(e.gases, c.gases) << c.dialect;
    }
    // The third dialect shows no PSI and keeps the entry's own.
    ThcEditFields fields = editor_.ShowRecord(n);
    fields.psi = "80";
    // The 80 is stored while no console is configured, since PSI can be edited then.
    g_AutoGasSettings = {};
    ASSERT_TRUE(editor_.StoreRecord(n, fields, false));
    g_AutoGasSettings.configured = 1;
    g_AutoGasSettings.dialect = 3;
    fields = editor_.ShowRecord(n);
    EXPECT_EQ(fields.psi, "");
    // The field is blank only because this dialect doesn't show it. Storing must leave the saved
    // text alone, or one save under dialect 3 would wipe the PSI of the entry.
    ASSERT_TRUE(editor_.StoreRecord(n, fields, false));
    EXPECT_STREQ(Entry(n).Psi, "80");
}

TEST_F(ThcConfigEditorTest, TheTipPictureIsNamedByTheImageOrTheAmpsAndFoundInAnyCase) {
    const int n = AddNamed("Mild");
    editor_.OnSelect(n, editor_.ShowRecord(0));
    // The entry has no picture yet, so the amps text passed in serves as the name.
    EXPECT_EQ(editor_.TipBitmapName("45"), "45");
    // Only the bare file name is kept, in capitals and without folder or ending, and it goes into
    // the selected entry at once. The file does not have to exist for this.
    editor_.SetTipImage(folder_ / "pictures/tip65.bmp");
    EXPECT_STREQ(Entry(n).TipImage, "TIP65");
    EXPECT_EQ(editor_.TipBitmapName("45"), "TIP65");

    folder_.Write("tip65.bmp", "BM");
    // The stored name is in capitals and the file in small letters. The path returned is the
    // file's own spelling, so it also opens where case matters.
    EXPECT_EQ(TipBitmapPath(folder_.Path(), "TIP65"), folder_ / "tip65.bmp");
    EXPECT_EQ(TipBitmapPath(folder_.Path(), "45"), std::nullopt);
    // A name must be a plain file name inside the folder. One with either kind of slash, or "..",
    // finds nothing, even where its last part matches the picture written above.
    for (const char* bad : {"../TIP65", "sub/TIP65", "..\\TIP65", ".."}) {
        EXPECT_EQ(TipBitmapPath(folder_.Path(), bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace uicore
