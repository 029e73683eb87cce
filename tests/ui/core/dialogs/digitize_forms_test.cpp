// The automatic digitize and outline digitize dialogs' rules: their checks in order and
// the lines they submit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_runtime.h"
#include "data/state/run_state.h"
#include "digitize/probe_state.h"
#include "data/shared/shared_fields.h"
#include "tests/data/shared/block_buffer.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/dialogs/auto_digitize_rules.h"
#include "ui/core/dialogs/digitize_form_text.h"
#include "ui/core/dialogs/outline_scan_rules.h"

namespace uicore {
namespace {

// Checks the digitize dialogs' rules without any window: a test fills a form structure, passes it
// to a rule function and compares the refusal or the program line that comes back. The rules also
// read process-wide settings, axis tables and a shared memory block, so the fixture resets those
// around each test and sets up a small machine with a vertical probe axis. The automatic form's
// checks are tried one fault at a time from a valid form, while the outline run is also checked
// for what it writes to the stored settings.
class DigitizeFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetLaserSettings();
        ResetProbeState();
        // The global only borrows the block that block_ owns. TearDown sets it back to null before
        // the members are destroyed, so it never points at freed memory.
        g_SharedMemory = block_->Block();
        std::strcpy(g_AxisLetters, "XYZABCUV");
        // Four axes are in use, X, Y, Z and A, with slot 2, the vertical Z, as the probe axis. The
        // rotary in slot 3 gives the refusal tests an axis that exists but cannot be the retract
        // axis.
        Store(block_->bytes, shm::AxisCount, 4);
        Store(block_->bytes, shm::ProbeAxis, 2);
        g_AxisKinds[0] = app::kAxisKindFirstLinear;
        g_AxisKinds[1] = app::kAxisKindSecondLinear;
        g_AxisKinds[2] = app::kAxisKindVertical;
        g_AxisKinds[3] = app::kAxisKindRotary;
        // Offsets are zeroed because they enter the retract value; a test that needs them sets its
        // own.
        for (int axis = 0; axis < app::kMaxAxes; ++axis) g_WorkOffset[axis] = g_LocalOffset[axis] = 0.0f;
        // This depth is where the Z-2.0000 in the expected lines comes from.
        g_ProbeDepth = -2.0f;
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void TearDown() override {
        g_SharedMemory = nullptr;
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetLaserSettings();
        ResetProbeState();
    }
    // A form that passes every automatic digitize check, so a test which changes one field sees
    // the effect of that field alone.
    static AutoDigitizeForm Form() {
        AutoDigitizeForm form;
        form.widthAxis = 0;
        form.lengthAxis = 1;
        form.retractAxis = 2;
        form.width = "2";
        form.length = "3";
        form.widthIncrement = "0.5";
        form.lengthIncrement = "0.25";
        form.output = "scan.stl";
        form.style = kAutoStyleUpDownSide;
        return form;
    }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    testing_support::TempFolder folder_;
};

TEST(DigitizeFormText, NumbersExtensionsAndNames) {
    // The empty text counts as a number here, so a field that must be filled needs a check of its
    // own, as the empty length case shows. Exponents, commas and a plus sign are refused.
    for (const char* good : {"1", "-1", "0.5", ".5", "", "12.25"}) EXPECT_TRUE(IsNumberText(good)) << good;
    for (const char* bad : {"1.2.3", "1e3", "2,5", "+1", "x"}) EXPECT_FALSE(IsNumberText(bad)) << bad;
    // The extension is compared without regard to case and is taken after the last dot, so
    // "scan.stl.bak" does not count as stl.
    EXPECT_TRUE(HasExtension("scan.STL", "stl"));
    EXPECT_TRUE(HasExtension("a.b/scan.stl", "stl"));
    EXPECT_FALSE(HasExtension("scan.stl.bak", "stl"));
    EXPECT_FALSE(HasExtension("scan", "stl"));
    // File names are put between quotes in a program line: a quote inside one would end the word
    // early, and a line break would begin another line such as "G0 X9".
    EXPECT_FALSE(IsSafeFileName("a\"b.stl"));
    EXPECT_FALSE(IsSafeFileName("a\nG0 X9.stl"));
    EXPECT_TRUE(IsSafeFileName("/parts/scan 1.stl"));
}

TEST_F(DigitizeFormTest, AutoDigitizeSubmitsEitherStyleWithItsWords) {
    AutoDigitizeForm form = Form();
    EXPECT_EQ(CheckAutoDigitize(form).line,
              "L802 X2.0000 Y3.0000 Z-2.0000 I0.5000 J0.2500 S1 N\"scan.stl\"");
    // The other style changes L802 to L803 and adds Q and L. Q is the retract plus both offsets of
    // the vertical axis, 1.5 + 0.5 + 0.25 = 2.25, while the false bottom of -1.25 is passed on
    // unshifted. Split index 1 becomes S2.
    form.style = kAutoStyleUpDown;
    form.retract = "1.5";
    form.falseBottom = true;
    form.bottom = "-1.25";
    form.splitIndex = 1;
    form.output = "scan.STL";
    g_WorkOffset[2] = 0.5f;
    g_LocalOffset[2] = 0.25f;
    EXPECT_EQ(CheckAutoDigitize(form).line,
              "L803 X2.0000 Y3.0000 Z-2.0000 I0.5000 J0.2500 Q2.2500 L-1.2500 S2 N\"scan.STL\"");
}

TEST_F(DigitizeFormTest, AutoDigitizeRefusesInOrder) {
    // Each case spoils a valid form through `change`. The prefix names the axis where two fields
    // share one message, as with "X " and "Y " for the increments.
    struct Case {
        const char* what;
        void (*change)(AutoDigitizeForm&);
        const char* prefix;
        const char* message;
    } cases[] = {
        {"same axes", [](AutoDigitizeForm& f) { f.lengthAxis = 0; }, "", "Invalid Axis Selection."},
        {"no axis", [](AutoDigitizeForm& f) { f.retractAxis = -1; }, "", "Invalid Axis Selection."},
        {"vertical width", [](AutoDigitizeForm& f) { std::swap(f.widthAxis, f.retractAxis); }, "",
         "Invalid Axis Selection."},
        {"retract not vertical", [](AutoDigitizeForm& f) { f.retractAxis = 3; }, "", "Invalid Axis Selection."},
        {"1.2.3", [](AutoDigitizeForm& f) { f.width = "1.2.3"; }, "", "Invalid Width."},
        {"-1", [](AutoDigitizeForm& f) { f.width = "-1"; }, "", "Invalid Width."},
        {"empty length", [](AutoDigitizeForm& f) { f.length = ""; }, "", "Invalid Length."},
        {"width step", [](AutoDigitizeForm& f) { f.widthIncrement = "0"; }, "X ", "Invalid Increment."},
        {"length step", [](AutoDigitizeForm& f) { f.lengthIncrement = "a"; }, "Y ", "Invalid Increment."},
        {"bottom", [](AutoDigitizeForm& f) { f.falseBottom = true; f.bottom = ""; }, "", "Invalid False Bottom."},
        {"stl.bak", [](AutoDigitizeForm& f) { f.output = "scan.stl.bak"; }, "", "STL file extension required."},
        {"quote", [](AutoDigitizeForm& f) { f.output = "a\" M30 \".stl"; }, "", "Invalid File Name."},
        {"split 25", [](AutoDigitizeForm& f) { f.splitIndex = 4; }, "", "Invalid file split.  Insufficient data."},
        {"empty retract", [](AutoDigitizeForm& f) { f.style = kAutoStyleUpDown; f.retract = ""; }, "",
         "Invalid Retract."},
    };
    for (const Case& c : cases) {
        // A fresh form for each case keeps one fault from carrying over into the next.
        AutoDigitizeForm form = Form();
        c.change(form);
        const AutoDigitizeResult result = CheckAutoDigitize(form);
        EXPECT_EQ(result.message, c.message) << c.what;
        EXPECT_EQ(result.prefix, c.prefix) << c.what;
        EXPECT_TRUE(result.line.empty()) << c.what;
    }
    // Width 2 at 0.5: split 4 gives 2 per tile, split 16 gives 1; length 3 at 0.25 holds.
    for (int index : {1, 3}) {
        AutoDigitizeForm form = Form();
        // Index 1 stands for 2 x 2 tiles and index 3 for 4 x 4. Index 4, refused in the table
        // above, is 5 x 5: the width's 4 increments over 5 tiles leave 0.8 for each, less than
        // one.
        form.splitIndex = index;
        EXPECT_TRUE(CheckAutoDigitize(form).message.empty()) << index;
    }
}

TEST_F(DigitizeFormTest, ReprocessUsesTheStoredSizes) {
    // The stored sizes give 4 increments each way, enough for 4 tiles a side but not for 5. The
    // form's width of 100 would give 200 increments and pass index 4, so the refusal below proves
    // that the form's sizes are not used.
    g_AutoDigitizeSettings.width = 2.0f;
    g_AutoDigitizeSettings.incrementI = 0.5f;
    g_AutoDigitizeSettings.length = 2.0f;
    g_AutoDigitizeSettings.incrementJ = 0.5f;
    AutoDigitizeForm form = Form();
    form.width = "100";
    form.splitIndex = 3;
    EXPECT_EQ(CheckAutoReprocess(form).line, "L804 S4 N\"scan.stl\"");
    form.splitIndex = 4;
    EXPECT_EQ(CheckAutoReprocess(form).message, "Invalid file split.  Insufficient data.");
    // The split is still too fine at this point, so getting the extension message shows that the
    // name is checked first.
    form.output = "scan.txt";
    EXPECT_EQ(CheckAutoReprocess(form).message, "STL file extension required.");
}

TEST_F(DigitizeFormTest, AutoFormOpensOnTheProbeTypesStyle) {
    // So large a stored retract counts as unset, and the form then falls back on the probe axis's
    // position.
    g_AutoDigitizeSettings.retract = 1e8f;
    // Four tiles a side correspond to list index 3, the reverse of the index plus one written as
    // the S word.
    g_AutoDigitizeSettings.tileCount = 4;
    g_AutoDigitizeSettings.axisA = 0;
    // Slot 9 lies beyond the eight axis letters and must not be used as an index.
    g_AutoDigitizeSettings.axisB = 9;
    g_ScanType = 2;
    AutoDigitizeForm form = InitialAutoDigitizeForm();
    EXPECT_EQ(form.style, kAutoStyleUpDownSide);
    EXPECT_FALSE(form.retractEnabled);
    EXPECT_EQ(form.splitIndex, 3);
    EXPECT_EQ(form.lengthAxis, -1) << "a stored slot that is no axis selects nothing";
    EXPECT_EQ(form.retractAxis, 2);
    g_ScanType = 1;
    // The axis stands at 0, so a work offset of 1 makes its work position 0 - 1 = -1.
    g_WorkOffset[2] = 1.0f;
    form = InitialAutoDigitizeForm();
    EXPECT_EQ(form.style, kAutoStyleUpDown);
    EXPECT_TRUE(form.retractEnabled);
    EXPECT_EQ(form.retract, "-1.000") << "Q unset: the probe axis's work position";
    // A stored retract is shown less the offset, 3 - 1 = 2, which undoes the addition made when
    // the Q word is written.
    g_AutoDigitizeSettings.retract = 3.0f;
    EXPECT_EQ(InitialAutoDigitizeForm().retract, "2.000");
}

TEST_F(DigitizeFormTest, OutlineRunStoresTheSettingsAndSubmitsL811) {
    // Despite its name the setting holds the radius: 0.05 is shown as a diameter of 0.100, and the
    // 0.25 entered below is stored as 0.125 and read back as 0.250.
    g_OutlineScanSettings.stylusDiameter = 0.05f;
    OutlineForm form = InitialOutlineForm();
    EXPECT_EQ(form.diameter, "0.100");
    EXPECT_TRUE(form.name.empty());
    form.outputType = kOutlineDxf;
    // The folder has to exist, because the run refuses a name whose file it cannot create.
    form.name = folder_.Path() + "/EDGE.DXF";
    form.increment = "0.1";
    form.diameter = "0.25";
    form.fullTurn = true;
    form.xDirection = -1;
    const OutlineRunResult result = RunOutlineForm(form);
    ASSERT_TRUE(result.refusal.message.empty()) << result.refusal.message;
    EXPECT_EQ(result.line, "L811 I0.100 T2 N\"" + form.name + "\"");
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.stylusDiameter, 0.125f);
    EXPECT_EQ(InitialOutlineForm().diameter, "0.250");
    EXPECT_EQ(g_OutlineScanSettings.fullTurn, 1);
    EXPECT_EQ(g_OutlineScanSettings.xDirection, -1);
    EXPECT_EQ(g_EdgeScanOutputType, kOutlineDxf);
}

TEST_F(DigitizeFormTest, OutlineRunRefusesInOrderAndKeepsTheSettings) {
    // A recognisable feed that the refused runs must leave alone; it is also the text offered back
    // when the feed field is refused.
    g_OutlineScanSettings.feed = 30.0f;
    struct Case {
        const char* what;
        void (*change)(OutlineForm&);
        // The control tells the dialog which field was refused, and `restore` is the text to go
        // back into it: the stored value for a number, nothing for a name.
        int control;
        const char* message;
        const char* restore;
    } cases[] = {
        {"no name", [](OutlineForm& f) { f.name = ""; }, outline_ctl::kName, "Filename Required.", ""},
        {"csv type", [](OutlineForm& f) { f.outputType = kOutlineCsv; }, outline_ctl::kName,
         "CSV file extension required.", ""},
        {"quote", [](OutlineForm& f) { f.name = "a\"b.dxf"; }, outline_ctl::kName, "Invalid File Name.", ""},
        {"no folder", [](OutlineForm& f) { f.name = "/nonexistent/x/e.dxf"; }, outline_ctl::kName,
         "File Creation Failed.", ""},
        {"increment", [](OutlineForm& f) { f.increment = ""; }, outline_ctl::kIncrement, "Invalid Increment.", "0.000"},
        {"feed", [](OutlineForm& f) { f.feed = "-5"; }, outline_ctl::kFeed, "Invalid Feed Rate.", "30.000"},
        {"first move", [](OutlineForm& f) { f.firstMove = "1..2"; }, outline_ctl::kFirstMove,
         "Invalid First Move Distance.", "0.000"},
    };
    for (const Case& c : cases) {
        OutlineForm form = InitialOutlineForm();
        // The .dxf name suits the form's initial output type, so the csv case only has to change
        // the type to make the extension wrong.
        form.name = folder_.Path() + "/e.dxf";
        c.change(form);
        const OutlineRunResult result = RunOutlineForm(form);
        EXPECT_EQ(result.refusal.message, c.message) << c.what;
        EXPECT_EQ(result.refusal.control, c.control) << c.what;
        EXPECT_EQ(result.refusal.restoreText, c.restore) << c.what;
        EXPECT_TRUE(result.line.empty());
        // Holds for the feed case too: "-5" is refused before anything reaches the settings.
        EXPECT_FLOAT_EQ(g_OutlineScanSettings.feed, 30.0f);
    }
    OutlineForm form = InitialOutlineForm();
    form.name = folder_.Path() + "/e.dxf";
    // An empty feed is accepted and leaves the stored 30 in place, unlike the empty increment,
    // which is refused above.
    form.feed = "";
    EXPECT_TRUE(RunOutlineForm(form).refusal.message.empty()) << "an empty feed keeps the feed";
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.feed, 30.0f);
}

}  // namespace
}  // namespace uicore
