// The frame digitizer's rules: Run's checks, the stored settings and FSCAN.TAP.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_state.h"
#include "data/shared/shared_fields.h"
#include "tests/data/shared/block_buffer.h"
#include "tests/platform/temp_folder.h"
#include "ui/core/dialogs/frame_scan_rules.h"

namespace uicore {
namespace {

// Checks the frame digitizer's Run step: a form goes through RunFrameScanForm, which either
// refuses it with a message, a control and a way to restore the field, or stores the settings and
// writes FSCAN.TAP. The tests start from one valid form, change what they need and compare the
// program text, the globals and the saved settings file. The settings are process-wide, so the
// fixture resets them around each test and points the program folder at a temporary one. Files are
// read in binary so that line ends are compared as well.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class FrameScanRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetLaserSettings();
        ResetProbeState();
        g_DoOutlineScan = 0;
        // The global borrows the block owned by block_, and TearDown clears it before the block is
        // freed.
        g_SharedMemory = block_->Block();
        std::strcpy(g_AxisLetters, "XYZABCUV");
        // Three axes, with slot 2, Z, as the probe axis.
        Store(block_->bytes, shm::AxisCount, 3);
        Store(block_->bytes, shm::ProbeAxis, 2);
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        // Zero could be read as a real position, so slices without one carry the unset value
        // instead.
        for (float& position : g_FrameScanSettings.slicePosition) position = app::kUnsetFloat;
        // Only the second and third ranges are optional and marked unset; the loop starts at 1
        // because the first range keeps its reset values.
        for (int n = 1; n < 3; ++n) {
            g_FrameScanFileSettings.centerIncrement[n] = g_FrameScanFileSettings.centerStart[n] = app::kUnsetFloat;
            g_FrameScanFileSettings.outlineIncrement[n] = g_FrameScanFileSettings.outlineStart[n] = app::kUnsetFloat;
        }
        g_FrameScanSettings.accelPercent = 100;
        g_ProbeDirection = 1;
    }
    void TearDown() override {
        g_SharedMemory = nullptr;
        g_DoOutlineScan = 0;
        ResetDigitizeSettings();
        ResetScanFileSettings();
        ResetProbeState();
    }
    // Scan Top with the centre scan, slices 1 and 3 checked, slice 2 placed but off.
    FrameScanForm TopForm() const {
        // Fields not set here keep what the initial form takes from the settings, so the result
        // depends on the state SetUp has put in place.
        FrameScanForm form = InitialFrameScanForm();
        form.output = "frame.csv";
        form.length = "10";
        form.width = "4";
        form.sliceIncrement = "0.25";
        form.sliceZIncrement = "0.1";
        form.centreZ = "0.25";
        form.positioningFeed = "200";
        form.accel = "80";
        form.diameter = "2";
        form.centreDirection = -1;
        form.sliceDirection = 1;
        form.scanCentre = true;
        form.slicePosition[0] = "2";
        form.sliceOn[0] = true;
        // A position without its switch: this slice must stay out of the program but be remembered
        // for the next time.
        form.slicePosition[1] = "4";
        form.slicePosition[2] = "6";
        form.sliceOn[2] = true;
        return form;
    }

    std::unique_ptr<BlockBuffer> block_ = MakeBlockBuffer();
    testing_support::TempFolder folder_;
};

TEST_F(FrameScanRulesTest, TopScanWritesTheProgramAndKeepsTheUncheckedSlice) {
    const FrameScanForm form = TopForm();
    const FrameRunResult result = RunFrameScanForm(form);
    ASSERT_TRUE(result.refusal.message.empty()) << result.refusal.message;
    EXPECT_EQ(result.programPath, folder_.Path() + "/FSCAN.TAP");
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() + "/frame.csv")) << "created in the program folder";
    // The whole program is compared with a stored sample, so any change in the order, words or
    // number format of the output shows up here.
    EXPECT_EQ(ReadText(result.programPath),
              ReadText(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/frame_scan/fscan_top.tap"));
    EXPECT_FLOAT_EQ(g_FrameScanSettings.stylusDiameter, 1.0f) << "the diameter is kept as the radius";
    // Position and switch are stored apart, so leaving a slice off does not lose where it was.
    EXPECT_FLOAT_EQ(g_FrameScanSettings.slicePosition[1], 4.0f);
    EXPECT_EQ(g_FrameScanSettings.sliceOn[1], 0);
    EXPECT_EQ(g_DoOutlineScan, 0);

    // The saver writes only once the file was loaded (here: made, as none existed).
    CCncPositions positions;
    positions.LoadFrameScanSettings();
    // The load works on the same settings, so the form is run again to make sure that its values
    // are the ones saved.
    ASSERT_TRUE(RunFrameScanForm(form).refusal.message.empty());
    positions.SaveFrameScanSettings();
    const std::string saved = ReadText(folder_.Path() + "/FRAMESCAN.POS");
    // Slices are numbered from 1 in the file: S2 is slicePosition[1], saved as V4.000 with C0 for
    // off, and S3 is slicePosition[2] with C1 for on.
    EXPECT_NE(saved.find("S2=V4.000C0"), std::string::npos) << saved;
    EXPECT_NE(saved.find("S3=V6.000C1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("SBSCAN2=O1.000"), std::string::npos) << saved;
}

TEST_F(FrameScanRulesTest, BottomScanWithOutlineAndDescendingProbe) {
    FrameScanForm form = TopForm();
    form.scanBottom = 1;
    form.doOutline = true;
    form.probeDirection = -1;
    form.maxNegative = "-3";
    // Without the centre scan and the third slice only slice 1 is left, so the expected program
    // holds a single L810 line.
    form.scanCentre = false;
    form.sliceOn[2] = false;
    // An empty first outline increment does not stop the run, even with the outline switched on.
    form.outlineInc[0] = "";
    form.xyFeed = "40";
    const FrameRunResult result = RunFrameScanForm(form);
    ASSERT_TRUE(result.refusal.message.empty()) << result.refusal.message;
    // The form's values can be followed into the text: acceleration 80 gives L7P80, the maximum
    // negative move gives G53Z-3.000, slice position 2 gives Y-2.000, positioning feed 200 gives
    // F200, and the slice increments give I0.250 and K0.100.
    EXPECT_EQ(ReadText(result.programPath),
              "G90\nL810.1 " + form.output + "\nL7P80\nG53Z-3.000\n"
              "L90 G1 X0 Y-2.000 F200\nL810 BS1.txt X4.000 I0.250 K0.100 D-1\nG53Z-3.000\n"
              "L810.2 B F\"" + form.output + "\"\nG53Z\n"
              "G1 X0 Y0.100 F200\nG1 Z0\nL811 I0.250 T0 N\"outline\"\nL7\n");
    // The flag is set only when the outline was asked for; the top scan above leaves it at 0.
    EXPECT_EQ(g_DoOutlineScan, 1);
    // The frame form's XY feed is handed over to the outline settings, as is the probe's radius,
    // half of the diameter of 2.
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.feed, 40.0f);
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.backOffDegrees, 45.0f);
    EXPECT_FLOAT_EQ(g_OutlineScanSettings.stylusDiameter, 1.0f);
    EXPECT_EQ(g_ProbeDirection, -1);
}

TEST_F(FrameScanRulesTest, RunRefusesInOrderAndChangesNothing) {
    // A case spoils the valid form and names the control and the kind of restore expected. A slice
    // position is checked even when its slice is off, as with the fifth one here, and the
    // increments and starts of the later ranges are counted on from the first control of their
    // group.
    struct Case {
        const char* what;
        void (*change)(FrameScanForm&);
        int control;
        const char* message;
        Restore restore;
    } cases[] = {
        {"no name", [](FrameScanForm& f) { f.output = ""; }, frame_ctl::kOutput, "Filename Required.", Restore::Typed},
        {"line break", [](FrameScanForm& f) { f.output += "\nM30"; }, frame_ctl::kOutput, "Invalid File Name.",
         Restore::Typed},
        {"length", [](FrameScanForm& f) { f.length = "-1"; }, frame_ctl::kLength, "Invalid Length.", Restore::Previous},
        {"accel 0", [](FrameScanForm& f) { f.accel = "0"; }, frame_ctl::kAccel, "Invalid Acceleration Percentage.",
         Restore::Previous},
        {"accel 101", [](FrameScanForm& f) { f.accel = "101"; }, frame_ctl::kAccel,
         "Invalid Acceleration Percentage.", Restore::Previous},
        {"max negative", [](FrameScanForm& f) { f.probeDirection = -1; f.maxNegative = ""; }, frame_ctl::kMaxNegative,
         "Invalid Maximum Negative Move.", Restore::Previous},
        {"diameter", [](FrameScanForm& f) { f.diameter = "-2"; }, frame_ctl::kDiameter, "Invalid Probe Diameter.",
         Restore::Previous},
        {"slice", [](FrameScanForm& f) { f.slicePosition[4] = "-1"; }, frame_ctl::kSlicePosition1 + 4,
         "Invalid Slice Position.", Restore::Typed},
        {"second increment", [](FrameScanForm& f) { f.centreInc[1] = "0"; }, frame_ctl::kCentreInc1 + 1,
         "Invalid Center Scan Increment.", Restore::Empty},
        {"third start below", [](FrameScanForm& f) {
             // Both ranges are filled in, but the third starts at 2, the same place as the second.
             // Equal starts are refused, and the third start is the field blamed.
             f.centreInc[1] = "0.5"; f.centreStart[1] = "2"; f.centreInc[2] = "1"; f.centreStart[2] = "2";
         }, frame_ctl::kCentreStart2 + 1, "Invalid Center Scan Increment.", Restore::Empty},
        {"outline start", [](FrameScanForm& f) { f.outlineInc[2] = "1"; f.outlineStart[2] = ""; },
         frame_ctl::kOutlineStart2 + 1, "Invalid Outline Scan Increment.", Restore::Empty},
    };
    // The valid form has a length of 10, so a run that stored anything before all checks had
    // passed would overwrite this 7 and be noticed.
    g_FrameScanSettings.maxLength = 7.0f;
    for (const Case& c : cases) {
        FrameScanForm form = TopForm();
        c.change(form);
        const FrameRunResult result = RunFrameScanForm(form);
        EXPECT_EQ(result.refusal.message, c.message) << c.what;
        EXPECT_EQ(result.refusal.control, c.control) << c.what;
        EXPECT_EQ(result.refusal.restore, c.restore) << c.what;
        EXPECT_FLOAT_EQ(g_FrameScanSettings.maxLength, 7.0f) << c.what;
    }
    FrameScanForm form = TopForm();
    form.length = "-1";
    // For Restore::Previous the text is the stored value with three decimals, not the refused
    // entry.
    EXPECT_EQ(RunFrameScanForm(form).refusal.restoreText, "7.000");
    form = TopForm();
    form.centreInc[1] = "0.5";
    form.centreStart[1] = "2";
    form.centreInc[2] = "1";
    // The counterpart to the refused case: a third start of 2.5 lies beyond the second at 2, so
    // the same increments now pass.
    form.centreStart[2] = "2.5";
    EXPECT_TRUE(RunFrameScanForm(form).refusal.message.empty());
}

}  // namespace
}  // namespace uicore
