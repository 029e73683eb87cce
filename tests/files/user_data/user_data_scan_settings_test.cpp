// FRAMESCAN.POS and EDGESCAN.POS: both files read and written back, a fresh folder, the
// slice order, whole-number feeds, names and units.
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "user_data_fixture.h"

namespace {

using userdatatest::UserDataTest;

// A test may add its own UNIT line after this one; the later line then decides the file's unit.
constexpr char kScanHeader[] = "[Do Not Change This File]\nUNIT=IN\n";

// The two scan files have separate loaders and savers, each saver waiting for its own loader.
// Their values are globals shared by both, such as the outline increment, which a line in either
// file can set.
class ScanSettingsTest : public UserDataTest {
protected:
    void LoadFrame(const std::string& lines) {
        Write("FRAMESCAN.POS", kScanHeader + lines);
        g_Positions.LoadFrameScanSettings();
    }
};

TEST_F(ScanSettingsTest, LoadThenSaveReproducesBothFiles) {
    const std::string frame = Install("FRAMESCAN.POS");
    const std::string edge = Install("EDGESCAN.POS");
    g_Positions.LoadFrameScanSettings();
    EXPECT_FLOAT_EQ(g_FrameScanFileSettings.outlineStart[2], 2.5f);
    EXPECT_FLOAT_EQ(g_FrameScanSettings.slicePosition[1], -0.75f);
    // 1e8 marks a slice whose position is not set, and it has to be saved again as such.
    EXPECT_FLOAT_EQ(g_FrameScanSettings.slicePosition[2], 1e8f);
    EXPECT_EQ(g_FrameScanSettings.sliceOn[19], 1);
    // Removed so that the comparison sees only what the saver wrote; the edge scan file below gets
    // the same treatment.
    std::filesystem::remove(Path("FRAMESCAN.POS"));
    g_Positions.SaveFrameScanSettings();
    EXPECT_EQ(Read("FRAMESCAN.POS"), frame);

    g_Positions.LoadEdgeScanSettings();
    EXPECT_EQ(g_EdgeScanOutputType, 2);
    EXPECT_FLOAT_EQ(g_OutlineScanIncrement, 0.05f);
    std::filesystem::remove(Path("EDGESCAN.POS"));
    g_Positions.SaveEdgeScanSettings();
    EXPECT_EQ(Read("EDGESCAN.POS"), edge);
    EXPECT_EQ(BoxCount(), 0u);
}

TEST_F(ScanSettingsTest, FreshFolderGetsBothFilesWithoutABox) {
    // Set before the load to show that a missing file is created from the values in memory. In
    // contrast to CNC.POS and SPOS.POS this happens without telling the operator.
    g_FrameScanSettings.feedXY = 30.0f;
    g_OutlineScanSettings.feed = 30.0f;
    g_Positions.LoadFrameScanSettings();
    g_Positions.LoadEdgeScanSettings();
    EXPECT_EQ(BoxCount(), 0u);
    EXPECT_NE(Read("FRAMESCAN.POS").find("\nFEEDS=X30.000 Z0.000 P0.000\n"), std::string::npos);
    EXPECT_NE(Read("EDGESCAN.POS").find(" E30.000 "), std::string::npos);
}

TEST_F(ScanSettingsTest, FrameScanEdgeCases) {
    // Each case names its own check because the fields to look at differ from line to line.
    struct Case {
        const char* name;
        const char* lines;
        std::function<bool()> holds;
    };
    const Case cases[] = {
        {"no SBSCAN3 line leaves the center Z increment", "FEEDS=X12.5\n",
         [] { return g_FrameScanFileSettings.centerZIncrement == 9.0f; }},
        {"SBSCAN3 without Z gives 0.25 in the file's unit", "UNIT=MM\nSBSCAN3=\n",
         [] {
             // The file is in millimetres and the current unit is inches, so the default of 0.25
             // becomes 0.25 * 0.03937008, about 0.00984.
             return std::abs(g_FrameScanFileSettings.centerZIncrement - 0.25f * 0.03937008f) <
                    1e-7f;
         }},
        {"a feed of 12.5 reads as 12", "FEEDS=X12.5 P7.9\n",
         [] {
             // Feeds are cut to whole numbers, not rounded: 7.9 gives 7.
             return g_FrameScanSettings.feedXY == 12.0f &&
                    g_FrameScanSettings.feedPositioning == 7.0f;
         }},
        {"slice lines out of order are ignored", "S1=V1C1\nS2=C1\nS4=V4C1\nS3=V3\n",
         [] {
             // Slices must arrive in sequence. S2 has no V, so its position is unset. S4 comes
             // while S3 is due and is dropped, leaving the 9 put there beforehand. S3 is then
             // accepted, and without a C it is off.
             const FrameScanSettings& f = g_FrameScanSettings;
             return f.slicePosition[0] == 1.0f && f.sliceOn[1] == 1 && f.slicePosition[1] == 1e8f &&
                    f.slicePosition[2] == 3.0f && f.sliceOn[2] == 0 && f.slicePosition[3] == 9.0f;
         }},
        {"older files carry O, A and B on the SBSCAN line", "SBSCAN=I1 O0.5 A0.25 B2\n",
         [] {
             return g_FrameScanSettings.stylusDiameter == 0.5f &&
                    g_FrameScanSettings.triggerAdjust == 0.25f && g_OutlineScanIncrement == 2.0f;
         }},
        {"file names come back upper case", "FNAME=c:\\scans\\part.dxf\n",
         [] { return std::string(g_FrameScanFileName) == "C:\\SCANS\\PART.DXF"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases run inside one test, so folder and globals are set up afresh for each;
        // otherwise a value read by an earlier case could satisfy a later one.
        StartClean();
        SetUp();
        // 9 occurs in no case's lines, so finding it afterwards proves that the loader left the
        // field alone. The fourth slice position gets the same marker.
        g_FrameScanFileSettings.centerZIncrement = 9.0f;
        g_FrameScanSettings.slicePosition[3] = 9.0f;
        LoadFrame(c.lines);
        EXPECT_TRUE(c.holds());
    }
}

// Lengths are written in the settings file's unit and read back into the current one.
TEST_F(ScanSettingsTest, MillimetresWithAnInchSettingsFile) {
    g_CurrentUnit = app::kUnitMillimetre;
    // Lengths and feeds are divided by 25.4 on saving: 2.54 gives 0.1, 25.4 gives 1, 254 gives 10
    // and 12.7 gives 0.5. The percentage and the unset marker 1e8 must pass through as they are.
    g_FrameScanSettings.tolerance = 2.54f;
    g_FrameScanSettings.slicePosition[0] = 25.4f;
    g_FrameScanSettings.feedXY = 254.0f;
    g_FrameScanSettings.accelPercent = 80;
    g_FrameScanFileSettings.centerIncrement[0] = 12.7f;
    g_FrameScanFileSettings.centerIncrement[1] = 1e8f;
    g_FrameScanFileSettings.outlineStart[2] = 1e8f;
    // Lets the saver run without a load, as it would otherwise write nothing.
    g_Positions.m_FrameScanLoaded = 1;
    g_Positions.SaveFrameScanSettings();
    const std::string text = Read("FRAMESCAN.POS");
    EXPECT_NE(text.find(" D0.100 "), std::string::npos) << text;
    EXPECT_NE(text.find("\nS1=V1.000C0\n"), std::string::npos);
    EXPECT_NE(text.find("\nFEEDS=X10.000 "), std::string::npos);
    EXPECT_NE(text.find("\nACCEL=A80\n"), std::string::npos) << "a percentage is not scaled";
    EXPECT_NE(text.find("\nCINC1=0.500\n"), std::string::npos);
    // Scaled like a length, the marker would turn into about 3937008 and no longer be recognised
    // as unset.
    EXPECT_NE(text.find("\nCINC2=100000000.000\n"), std::string::npos) << "an unused zone is no length";
    EXPECT_NE(text.find("\nOLPOS3=100000000.000\n"), std::string::npos);

    // Emptied so that the load has to bring every value back from the file.
    g_FrameScanSettings = {};
    g_FrameScanFileSettings = {};
    g_Positions.LoadFrameScanSettings();
    // Compared exactly, because code that tests for the marker needs precisely 1e8. The real
    // lengths below went through two conversions and three decimals, so they get a tolerance.
    EXPECT_EQ(g_FrameScanFileSettings.centerIncrement[1], 1e8f);
    EXPECT_EQ(g_FrameScanFileSettings.outlineStart[2], 1e8f);
    EXPECT_NEAR(g_FrameScanFileSettings.centerIncrement[0], 12.7f, 1e-5);
    EXPECT_NEAR(g_FrameScanSettings.tolerance, 2.54f, 1e-5);
    EXPECT_NEAR(g_FrameScanSettings.slicePosition[0], 25.4f, 1e-4);
    EXPECT_NEAR(g_FrameScanSettings.feedXY, 254.0f, 1e-3);
}

TEST_F(ScanSettingsTest, EdgeScanUnknownUnitCountsAsInch) {
    // Millimetres make the choice visible: read as inches, I1 becomes 25.4, whereas a file taken
    // to be in the current unit would give 1. M3 is not a length and stays 3.
    g_CurrentUnit = app::kUnitMillimetre;
    Write("EDGESCAN.POS", "[Do Not Change This File]\nUNIT=XX\nESCAN=I1 M3 T1\nFNAME=edge.csv\n");
    g_Positions.LoadEdgeScanSettings();
    EXPECT_NEAR(g_OutlineScanIncrement, 25.4f, 1e-5);
    EXPECT_EQ(g_OutlineScanSettings.fullTurn, 3);
    EXPECT_STREQ(g_EdgeScanFileName, "EDGE.CSV");
}

// With neither file loaded, a save would store start values as if they were the operator's. The
// savers therefore do nothing, and no file may appear.
TEST_F(ScanSettingsTest, SaversWriteNothingBeforeTheirLoader) {
    g_Positions.SaveFrameScanSettings();
    g_Positions.SaveEdgeScanSettings();
    EXPECT_FALSE(std::filesystem::exists(Path("FRAMESCAN.POS")));
    EXPECT_FALSE(std::filesystem::exists(Path("EDGESCAN.POS")));
}

}  // namespace
