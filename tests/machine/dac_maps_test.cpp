// The D/A maps: interpolation worked by hand from the default points, the map files as
// operators and calibration dialogs leave them, and the files the dialogs write.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_converters.h"
#include "data/settings/settings_outputs.h"
#include "files/settings_file/default_settings.h"
#include "machine/dac_maps.h"
#include "motion/state.h"
#include "platform/temp_folder.h"

namespace {

// Runs the D/A and PWM map code against a temporary program folder, so map files are read and
// written on a real disk. Each test starts from the default settings with the codes reset, then
// drives the global voltage inputs or the map files and reads the global codes and calibration
// tables back. The helpers put a voltage into its global before interpolating, since the result
// comes out through globals as well.
class DacMapsTest : public ::testing::Test {
protected:
    // The program folder must point at the temporary folder before a test loads or saves, because
    // the map functions look for their files there.
    void SetUp() override {
        g_SharedMemory = nullptr;
        SetDefaultSettings();
        ResetDacCodes();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void TearDown() override { g_ProgramFolder[0] = '\0'; }

    // Binary mode keeps the carriage returns in the test data as written. The unnamed stream
    // closes at the end of the statement, so the bytes are on disk before the next load, and a
    // second call with the same name replaces the file.
    void WriteFile(const char* name, const std::string& bytes) const {
        std::ofstream(folder_.Path() + "/" + name, std::ios::binary) << bytes;
    }
    std::string ReadFile(const char* name) const {
        std::ifstream file(folder_.Path() + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    static int DacCodeFor(float volts) {
        g_DacInitial = volts;
        InterpolateDacMap();
        return g_DacCode;
    }
    static int PwmValueFor(float volts) {
        g_PwmDacInitial = volts;
        InterpolatePwmDacMap();
        return g_PwmMapValue;
    }

    testing_support::TempFolder folder_;
};

TEST_F(DacMapsTest, DefaultMapsInterpolateBetweenTheirPoints) {
    ASSERT_FLOAT_EQ(g_DacFullScale, 10.0f);
    struct Case {
        float volts;
        int code;
    };
    // Ten segments cover 10 V, so the whole volts pick the point and the fraction runs towards the
    // next one; the result is cut, not rounded, as 280.5 gives 280.
    const Case dac[] = {
        {0.0f, 0},     {5.5f, 280},   // 255 + 51 x 0.5 = 280.5
        {10.0f, 511},  {15.0f, 511},  // full scale and past it: the last point
        {9.5f, 485},   {0.1f, 5},     // 459 + 52 x 0.5; 51 x 0.1
        {-1.0f, 0},    {-0.5f, 0},    // below point 0 the code stays at the D/A's lowest
        {1e30f, 511},
    };
    for (const Case& c : dac) EXPECT_EQ(DacCodeFor(c.volts), c.code) << c.volts << " V";

    // The PWM map has 30 segments over the same 10 V: 5.1 V is position 15.3, and 505 + 33 x 0.3 =
    // 514.9 is cut to 514.
    const Case pwm[] = {{10.0f, 1000}, {15.0f, 1000}, {5.0f, 505}, {0.0f, 10}, {5.1f, 514}};  // 505 + 33 x 0.3
    for (const Case& c : pwm) EXPECT_EQ(PwmValueFor(c.volts), c.code) << c.volts << " V on the PWM map";
}

TEST_F(DacMapsTest, CodesBecomeTheD2aWord) {
    struct Case {
        int code;
        std::int32_t word;
    };
    // Codes up to 255 are the word as they stand; from 256 on the code moves up 8 bits, so 280
    // (0x118) becomes 0x11800.
    const Case cases[] = {{280, 0x11800}, {255, 255}, {256, 0x10000}, {511, 0x1FF00}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(DacWordOf(c.code), c.word) << c.code;
}

TEST_F(DacMapsTest, MapFileLinesReadAsCNumbersWithCommentsAndBlankLinesLeftOut) {
    // Five of these lines give points: 0x20 reads as hex 32, 010 as octal 8, and 12ab stops at 12.
    // Points 5 to 10 have no line and keep their defaults.
    WriteFile("d2a.map", "100\r\n\t[ zero volts\r\n0x20 [ hex\r\n 010\r\n12ab\r\n\r\n\t200\t\r\n");
    LoadDacMap();
    const int expected[] = {100, 32, 8, 12, 200, 255, 306, 357, 408, 459, 511};
    for (int k = 0; k < machine::kDacMapPoints; ++k) EXPECT_EQ(g_DacCalibration[k], expected[k]) << "point " << k;
    EXPECT_EQ(g_DacCalibration[11], 511) << "the word after the map is its last point";

    // Every point from the file: the last one is what full scale and beyond give.
    std::string lines;
    for (int k = 0; k < machine::kDacMapPoints; ++k) lines += std::to_string(40 * k + 80) + "\n";
    // The twelfth number, 999, is beyond the last point and must not reach the word after the map,
    // which stays a copy of point 10.
    WriteFile("d2a.map", lines + "999\n");
    LoadDacMap();
    EXPECT_EQ(g_DacCalibration[10], 480);
    EXPECT_EQ(g_DacCalibration[11], 480);
    EXPECT_EQ(DacCodeFor(15.0f), 480);
    EXPECT_EQ(DacCodeFor(2.5f), 180);  // 160 + 40 x 0.5

    // A point past the D/A's 9 bits or below 0 cannot put garbage on the D/A.
    WriteFile("d2a.map", "-300\n10\n20\n30\n40\n50\n60\n70\n80\n90\n4000\n");
    LoadDacMap();
    EXPECT_EQ(DacCodeFor(10.0f), 511);
    EXPECT_EQ(DacCodeFor(0.0f), 0);
}

TEST_F(DacMapsTest, MissingOrUnreadableMapFilesKeepTheDefaults) {
    LoadDacMap();
    LoadPwmDacMap();
    EXPECT_EQ(g_DacCalibration[5], 255);
    EXPECT_EQ(g_PwmDacCalibration[30], 1000);
    // A folder under the map's name exists but gives no lines, so this covers a file that is found
    // yet cannot be read.
    std::filesystem::create_directory(folder_.Path() + "/d2a.map");
    std::filesystem::create_directory(folder_.Path() + "/pwmda.map");
    LoadDacMap();
    LoadPwmDacMap();
    EXPECT_EQ(g_DacCalibration[5], 255);
    EXPECT_EQ(g_DacCalibration[11], 511);
    EXPECT_EQ(g_PwmDacCalibration[1], 43);
    EXPECT_EQ(g_PwmDacTableWord, 1000);
}

TEST_F(DacMapsTest, WrittenMapsReadBackByteForByte) {
    // 150 differs from the default 153, so the file shows that the current table is written and
    // not the defaults.
    g_DacCalibration[3] = 150;
    ASSERT_TRUE(SaveDacMap());
    EXPECT_EQ(ReadFile("d2a.map"), "0\n51\n102\n150\n204\n255\n306\n357\n408\n459\n511");
    ASSERT_TRUE(SavePwmDacMap());
    std::string pwm;
    for (int k = 0; k < machine::kPwmDacMapPoints; ++k) pwm += std::to_string(10 + 33 * k) + "\n";
    EXPECT_EQ(ReadFile("pwmda.map"), pwm);

    // Spoiling the point in memory first means only the file can bring 150 back.
    g_DacCalibration[3] = 0;
    LoadDacMap();
    EXPECT_EQ(g_DacCalibration[3], 150);
    EXPECT_EQ(g_DacCalibration[10], 511);
}

}  // namespace
