// The import dialogs' settings files: first use in another unit, the lines' treatment,
// missing keys and files, and a file that exists but cannot be read.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/settings/units.h"
#include "import/import_settings_file.h"
#include "platform/files.h"
#include "platform/temp_folder.h"

namespace importtest {
namespace {

using import::SettingsLoad;

// Saves and loads import settings under the HPGL dialog's file name in a temporary folder. The
// file holds lengths and feeds in inches, while the settings in memory are in the unit passed to
// each call, so most tests check the conversion both ways or the text rules for a line. Two tests
// use an ImportSettingsFile object, which carries the outcome of Load over to Save; the others
// call the free load and save functions.
class ImportSettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder_ / import::kHpglSettingsFile; }
    testing_support::TempFolder folder_;
};

// A missing file yields the default numbers as they are, here read as millimetres; saving then
// divides lengths and feeds by 25.4. Clearance 1 becomes 0.039370 and feed 100 becomes 3.937008,
// while passes, angle and scale are not converted. The text comparison also fixes the order of the
// keys and the decimals of each value.
TEST_F(ImportSettingsFileTest, FirstUseInMillimetresWritesTheDefaultsInInches) {
    import::ImportSettingsFile file(Path());
    import::ImportSettings settings;
    ASSERT_EQ(file.Load(app::kUnitMillimetre, settings), SettingsLoad::kMissing);
    EXPECT_FLOAT_EQ(settings.clearance, 1.0f);
    EXPECT_FLOAT_EQ(settings.cutDepth, -1.0f);
    EXPECT_FLOAT_EQ(settings.feedXY, 100.0f);
    EXPECT_FLOAT_EQ(settings.feedZ, 40.0f);
    EXPECT_EQ(settings.passes, 1);
    EXPECT_FLOAT_EQ(settings.scaleFactor, 1.0f);
    ASSERT_TRUE(file.Save(app::kUnitMillimetre, settings));
    EXPECT_EQ(testing_support::ReadAll(Path()),
              "CLEAR=0.039370\nDEPTH=-0.039370\nPASSES=1\nHORZFEED=3.937008\nVERTFEED=1.574803\nMACHINE=0\n"
              "LINENUMS=0\nAUTOPOS=0\nAUTOAX1=0.000000\nAUTOAX2=0.000000\nSORT=0\nSTARTMAC=\nENDMAC=\n"
              "STARTFEEDMAC=\nENDFEEDMAC=\nROTCENTER=0\nROTANGLE=0.0000\nSCALEPERCENT=1.0000\n");
}

// The dialog shows lengths with four decimals and feeds whole; whatever it shows, saved
// and opened again in the same unit, it shows again.
TEST_F(ImportSettingsFileTest, LengthsAndFeedsReadBackAsShownInEveryUnit) {
    struct Shown {
        float clearance, depth, feedXY, feedZ, auto1, auto2;
    };
    // The third row holds the hardest case, a clearance of 0.0001 mm. That is 0.00000394 inch,
    // stored with six decimals as 0.000004, which reads back as 0.0001016 and still shows 0.0001.
    // With four decimals in the file it would come back as 0.
    const Shown values[] = {
        {1.0f, -1.0f, 100.0f, 40.0f, 0.0f, 0.0f},
        {12.7f, -3.175f, 2500.0f, 600.0f, 250.5f, 125.2501f},
        {0.0001f, -0.1234f, 1.0f, 7.0f, 9999.9999f, 0.0123f},
        {5.5555f, -19.0501f, 999.0f, 13.0f, 3.0f, 1234.5678f},
    };
    // The values are compared as the dialog's text, because the trip through inches may change a
    // float's last digits without changing what is shown.
    const auto shown = [](const import::ImportSettings& s) {
        char text[200];
        std::snprintf(text, sizeof text, "%.4f %.4f %.0f %.0f %.4f %.4f", s.clearance, s.cutDepth, s.feedXY,
                      s.feedZ, s.autoPosition1, s.autoPosition2);
        return std::string(text);
    };
    for (const int unit : {app::kUnitMillimetre, app::kUnitCentimetre, app::kUnitInch}) {
        for (const Shown& v : values) {
            import::ImportSettings settings = import::DefaultImportSettings();
            settings.clearance = v.clearance;
            settings.cutDepth = v.depth;
            settings.feedXY = v.feedXY;
            settings.feedZ = v.feedZ;
            settings.autoPosition1 = v.auto1;
            settings.autoPosition2 = v.auto2;
            ASSERT_TRUE(import::SaveImportSettings(Path(), unit, settings));
            import::ImportSettings back;
            ASSERT_EQ(import::LoadImportSettings(Path(), unit, back), SettingsLoad::kLoaded);
            EXPECT_EQ(shown(back), shown(settings)) << "unit " << unit;
        }
    }
}

// In inches nothing is converted, so the numbers must return as they were set. They are chosen
// away from the defaults, such as 7 passes against 1, because a key that was not written or not
// read would come back as its default. The commands are in upper case since loading raises
// lower-case letters.
TEST_F(ImportSettingsFileTest, EachSettingComesBackFromItsLine) {
    import::ImportSettings settings = import::DefaultImportSettings();
    settings.clearance = 0.25f;
    settings.cutDepth = -0.125f;
    settings.passes = 7;
    settings.feedXY = 60.0f;
    settings.feedZ = 15.0f;
    settings.machineType = import::kMachineLaser;
    settings.lineNumbers = 1;
    settings.autoPosition = 1;
    settings.autoPosition1 = 2.5f;
    settings.autoPosition2 = 3.5f;
    settings.smartOrdering = 1;
    settings.startCommand = "M3 S1000";
    settings.endCommand = "M5";
    settings.startFeedCommand = "M7";
    settings.endFeedCommand = "M9";
    settings.rotationCentre = 7;
    settings.rotationAngle = 45.5f;
    settings.scaleFactor = 1.5f;
    ASSERT_TRUE(import::SaveImportSettings(Path(), app::kUnitInch, settings));
    import::ImportSettings back;
    ASSERT_EQ(import::LoadImportSettings(Path(), app::kUnitInch, back), SettingsLoad::kLoaded);
    EXPECT_FLOAT_EQ(back.clearance, 0.25f);
    EXPECT_FLOAT_EQ(back.cutDepth, -0.125f);
    EXPECT_EQ(back.passes, 7);
    EXPECT_FLOAT_EQ(back.feedXY, 60.0f);
    EXPECT_FLOAT_EQ(back.feedZ, 15.0f);
    EXPECT_EQ(back.machineType, import::kMachineLaser);
    EXPECT_EQ(back.lineNumbers, 1);
    EXPECT_EQ(back.autoPosition, 1);
    EXPECT_FLOAT_EQ(back.autoPosition1, 2.5f);
    EXPECT_FLOAT_EQ(back.autoPosition2, 3.5f);
    EXPECT_EQ(back.smartOrdering, 1);
    EXPECT_EQ(back.startCommand, "M3 S1000");
    EXPECT_EQ(back.endCommand, "M5");
    EXPECT_EQ(back.startFeedCommand, "M7");
    EXPECT_EQ(back.endFeedCommand, "M9");
    EXPECT_EQ(back.rotationCentre, 7);
    EXPECT_FLOAT_EQ(back.rotationAngle, 45.5f);
    EXPECT_FLOAT_EQ(back.scaleFactor, 1.5f);
}

// A "[" starts a comment, so "M7 [coolant on" keeps only M7 and "[PASSES=9" sets nothing. Letters
// between quotes keep their case while the x after them is raised. Lines without "=" or with an
// unknown key are passed over, and loading still succeeds.
TEST_F(ImportSettingsFileTest, LinesAreCutUpperCasedAndTrimmed) {
    folder_.Write(import::kHpglSettingsFile,
                  "startmac=m3 s1000\n"
                  "ENDMAC=\"m5\" x\r\n"
                  "STARTFEEDMAC=M7 [coolant on\n"
                  "[PASSES=9\n"
                  "  clear=2.5  \n"
                  "DEPTH = -3\n"
                  "no equals sign\n"
                  "UNKNOWN=4\n"
                  "PASSES=010\n"
                  "ROTCENTER=0x3\n"
                  "SORT=1\n"
                  "SORT=0\n");
    import::ImportSettings settings;
    ASSERT_EQ(import::LoadImportSettings(Path(), app::kUnitMillimetre, settings), SettingsLoad::kLoaded);
    EXPECT_EQ(settings.startCommand, "M3 S1000");
    EXPECT_EQ(settings.endCommand, "\"m5\" X");
    EXPECT_EQ(settings.startFeedCommand, "M7");
    // Blanks around the line are trimmed and the key may be in lower case; the stored 2.5 inches
    // become 63.5 mm.
    EXPECT_FLOAT_EQ(settings.clearance, 2.5f * 25.4f);
    EXPECT_FLOAT_EQ(settings.cutDepth, -1.0f) << "a blank before '=' is no key";
    EXPECT_EQ(settings.passes, 8) << "a leading 0 reads octal";
    EXPECT_EQ(settings.rotationCentre, 3);
    EXPECT_EQ(settings.smartOrdering, 0) << "the last of a key given twice";
    // Converting the default as if it came from the file would give 2540.
    EXPECT_FLOAT_EQ(settings.feedXY, 100.0f) << "a missing key keeps its default, unconverted";
}

// An unreadable file is told apart from a missing one: after a missing file Save may create it,
// but here Save would replace the operator's stored values with defaults that were loaded in their
// place.
TEST_F(ImportSettingsFileTest, AFileThatCannotBeReadKeepsTheDefaultsAndIsNotOverwritten) {
    const std::string stored = "CLEAR=3.0000\nPASSES=5\n";
    folder_.Write(import::kHpglSettingsFile, stored);
    // A writer's exclusive lock keeps every reader out.
    FILE* holder = OpenFileShared(Path().c_str(), "r+b");
    ASSERT_NE(holder, nullptr);
    import::ImportSettingsFile file(Path());
    import::ImportSettings settings;
    EXPECT_EQ(file.Load(app::kUnitInch, settings), SettingsLoad::kUnreadable);
    // The lock is released before Save is tried, so the refusal below comes from the failed Load
    // that the object remembers and not from the lock.
    CloseFileShared(holder);
    EXPECT_FLOAT_EQ(settings.clearance, 1.0f);
    EXPECT_EQ(settings.passes, 1);
    // A value unlike both the default and the stored 5 would show up in the file if Save wrote it.
    settings.passes = 9;
    EXPECT_FALSE(file.Save(app::kUnitInch, settings));
    EXPECT_EQ(testing_support::ReadAll(Path()), stored);
}

// Written as it stands, the text after the break would become a line of its own, CLEAR=9, and
// since the last of a repeated key counts, it would replace the clearance on the next load. The
// save is refused as a whole and leaves no file behind.
TEST_F(ImportSettingsFileTest, ACommandWithALineBreakIsNotSaved) {
    import::ImportSettings settings = import::DefaultImportSettings();
    settings.endCommand = "M5\nCLEAR=9";
    EXPECT_FALSE(import::SaveImportSettings(Path(), app::kUnitInch, settings));
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

}  // namespace
}  // namespace importtest
