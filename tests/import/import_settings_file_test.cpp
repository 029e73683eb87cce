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

class ImportSettingsFileTest : public ::testing::Test {
protected:
    std::string Path() const { return folder_ / import::kHpglSettingsFile; }
    testing_support::TempFolder folder_;
};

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
              "CLEAR=0.0394\nDEPTH=-0.0394\nPASSES=1\nHORZFEED=4\nVERTFEED=2\nMACHINE=0\nLINENUMS=0\n"
              "AUTOPOS=0\nAUTOAX1=0.0000\nAUTOAX2=0.0000\nSORT=0\nSTARTMAC=\nENDMAC=\nSTARTFEEDMAC=\n"
              "ENDFEEDMAC=\nROTCENTER=0\nROTANGLE=0.0000\nSCALEPERCENT=1.0000\n");
    import::ImportSettings again;
    ASSERT_EQ(file.Load(app::kUnitMillimetre, again), SettingsLoad::kLoaded);
    EXPECT_NEAR(again.clearance, 1.0f, 0.001f);
    EXPECT_NEAR(again.feedXY, 4.0f * 25.4f, 0.01f);
}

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
    EXPECT_FLOAT_EQ(settings.clearance, 2.5f * 25.4f);
    EXPECT_FLOAT_EQ(settings.cutDepth, -1.0f) << "a blank before '=' is no key";
    EXPECT_EQ(settings.passes, 8) << "a leading 0 reads octal";
    EXPECT_EQ(settings.rotationCentre, 3);
    EXPECT_EQ(settings.smartOrdering, 0) << "the last of a key given twice";
    EXPECT_FLOAT_EQ(settings.feedXY, 100.0f) << "a missing key keeps its default, unconverted";
}

TEST_F(ImportSettingsFileTest, AFileThatCannotBeReadKeepsTheDefaultsAndIsNotOverwritten) {
    const std::string stored = "CLEAR=3.0000\nPASSES=5\n";
    folder_.Write(import::kHpglSettingsFile, stored);
    // A writer's exclusive lock keeps every reader out.
    FILE* holder = OpenFileShared(Path().c_str(), "r+b");
    ASSERT_NE(holder, nullptr);
    import::ImportSettingsFile file(Path());
    import::ImportSettings settings;
    EXPECT_EQ(file.Load(app::kUnitInch, settings), SettingsLoad::kUnreadable);
    CloseFileShared(holder);
    EXPECT_FLOAT_EQ(settings.clearance, 1.0f);
    EXPECT_EQ(settings.passes, 1);
    settings.passes = 9;
    EXPECT_FALSE(file.Save(app::kUnitInch, settings));
    EXPECT_EQ(testing_support::ReadAll(Path()), stored);
}

TEST_F(ImportSettingsFileTest, ACommandWithALineBreakIsNotSaved) {
    import::ImportSettings settings = import::DefaultImportSettings();
    settings.endCommand = "M5\nCLEAR=9";
    EXPECT_FALSE(import::SaveImportSettings(Path(), app::kUnitInch, settings));
    EXPECT_FALSE(std::filesystem::exists(Path()));
}

}  // namespace
}  // namespace importtest
