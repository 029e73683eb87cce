// The saved torch height configurations: THC.POS read and written, entries applied, and
// rescaled by a change of units.
#include <filesystem>

#include "data/settings/units.h"
#include "devices/gas_link.h"
#include "devices/thc_configurations.h"
#include "height_fixture.h"
#include "motion/display/display_queue.h"

namespace {

using heighttest::HeightBlockTest;

// Written in millimetres; read in inches. "LAST=" names an entry past the three saved.
constexpr char kHandWritten[] =
    "[Do Not Change This File]\n"
    "UNIT=MM\n"
    "LAST=5\n"
    "AG=P5 S6 A10 B11 C12 D13\n"
    "CFG=N\"Mild Steel\" A\"45\" B\"80\" V120.000 S0.500 E0.250 G2.000 P1 H3.800 C1 Z1.500 I0 "
    "O6.000 X1.000 L0.500 M1 F2500.0 T0.000 W0.000 K0.000 R0.000 D0.000\n"
    "AG=P5 S5 A1 B2 C3 D4\n"
    "IMAGE=tip45\n"
    "this line has no value\n"
    "CFG=N\"Stainless\" A\"65\" B\"90\" V130.000 S0.800 E0.300 G0.000 P1 H4.000 C1 Z2.000 I1 "
    "O8.000 X0.000 L0.000 M2 F1800.0 T0.000 W0.000 K0.500 R50.000 D1.000\n"
    "AG=P3 S6 A1 B1 C2 D2\n"
    "IMAGE=tip65\n"
    "CFG=N\"Aluminium\" A\"105\" B\"100\" V140.000 S1.000 E0.500 G0.000 P0 H5.000 C1 Z3.000 I0 "
    "O0.000 X0.000 L0.000 M0 F3000.0 T10.000 W2.000 K0.000 R0.000 D0.000\n"
    "AG=P6 S6 A0 B0 C0 D0\n"
    "IMAGE=\n";

// The same list as the writer puts it back: names in capitals, the selected entry, the
// heights in millimetres again.
constexpr char kSavedBack[] =
    "[Do Not Change This File]\n"
    "UNIT=MM\n"
    "LAST=3\n"
    "CFG=N\"MILD STEEL\" A\"45\" B\"80\" V120.000 S0.500 E0.250 G2.000 P1 H3.800 C1 Z1.500 I0 "
    "O6.000 X1.000 L0.500 M1 F2500.0 T0.000 W0.000 K0.000 R0.000 D0.000\n"
    "AG=P5 S5 A1 B2 C3 D4\n"
    "IMAGE=TIP45\n"
    "CFG=N\"STAINLESS\" A\"65\" B\"90\" V130.000 S0.800 E0.300 G0.000 P1 H4.000 C1 Z2.000 I1 "
    "O8.000 X0.000 L0.000 M2 F1800.0 T0.000 W0.000 K0.500 R50.000 D1.000\n"
    "AG=P3 S6 A1 B1 C2 D2\n"
    "IMAGE=TIP65\n"
    "CFG=N\"ALUMINIUM\" A\"105\" B\"100\" V140.000 S1.000 E0.500 G0.000 P0 H5.000 C1 Z3.000 I0 "
    "O0.000 X0.000 L0.000 M0 F3000.0 T10.000 W2.000 K0.000 R0.000 D0.000\n"
    "AG=P6 S6 A0 B0 C0 D0\n"
    "IMAGE=\n";

constexpr float kMmToInch = 0.03937008f;

class ThcConfigurationsTest : public HeightBlockTest {
protected:
    void SetUp() override {
        HeightBlockTest::SetUp();
        heighttest::ConfigureTorchTable();
        g_MachineUnit = app::kUnitMillimetre;
        g_CurrentUnit = app::kUnitInch;
    }

    ThcMaterialRecord Entry(int n) const {
        ThcMaterialRecord entry{};
        EXPECT_TRUE(g_ThcConfigurations.Entry(n, entry)) << n;
        return entry;
    }

    // The THC state and Auto records the last apply queued.
    void ExpectLastLampRecords(int thcOn, int autoOn) const {
        int at = DisplayWritePosition() - 10;
        EXPECT_EQ(ReadDisplayByteAt(at), 80);
        EXPECT_EQ(ReadDisplayIntAt(at), thcOn);
        EXPECT_EQ(ReadDisplayByteAt(at), 81);
        EXPECT_EQ(ReadDisplayIntAt(at), autoOn);
    }
};

TEST_F(ThcConfigurationsTest, HandWrittenFileReadInInchesAndSavedBackByteForByte) {
    folder_.Write("THC.POS", kHandWritten);
    g_ThcConfigurations.LoadConfigurations();

    ASSERT_EQ(g_ThcConfigurations.Count(), 4);  // the line without a value is skipped
    EXPECT_EQ(g_ThcConfigurations.Selected(), 3);
    const ThcMaterialRecord defaults = Entry(0);
    EXPECT_STREQ(defaults.Name, "Default");
    EXPECT_EQ(defaults.PlasmaGas, 5);
    EXPECT_EQ(defaults.ShieldGas, 6);
    EXPECT_EQ(defaults.PlasmaPreflow, 10);
    EXPECT_EQ(defaults.ShieldCutflow, 13);

    const ThcMaterialRecord mild = Entry(1);
    EXPECT_STREQ(mild.Name, "MILD STEEL");
    EXPECT_STREQ(mild.TipImage, "TIP45");
    EXPECT_NEAR(mild.PierceHeight, 0.1496f, 0.00005f);
    EXPECT_NEAR(mild.CutHeight, 1.5f * kMmToInch, 1e-6f);
    EXPECT_FLOAT_EQ(mild.FeedRate, 2500.0f);
    EXPECT_FLOAT_EQ(mild.TouchDistance, 2.0f);
    EXPECT_EQ(mild.PlasmaGas, 5);
    EXPECT_EQ(mild.ShieldCutflow, 4);
    EXPECT_EQ(Entry(2).Mode, 2);

    // The selected entry is live.
    EXPECT_STREQ(g_ActiveThcConfig.Name, "ALUMINIUM");
    EXPECT_FLOAT_EQ(g_ActiveThcConfig.TargetVoltage, 140.0f);

    ASSERT_TRUE(g_ThcConfigurations.SaveConfigurations());
    EXPECT_EQ(ReadFile("THC.POS"), kSavedBack);
    EXPECT_EQ(g_ThcConfigurations.Count(), 0);
}

TEST_F(ThcConfigurationsTest, ApplyingSetsTheLampsKeepsTheTorchAndAsksTheGasConsole) {
    folder_.Write("THC.POS", kHandWritten);
    g_ThcConfigurations.LoadConfigurations();
    g_AutoGasSettings.configured = 1;
    struct Case {
        int entry;
        int thcOn;
        int autoOn;
    };
    // Default carries the live mode (0) and still controls.
    for (const Case& c : {Case{1, 1, 0}, Case{2, 1, 1}, Case{3, 0, 0}, Case{0, 1, 0}}) {
        g_ActiveThcConfig.TorchOn = 1;
        g_AutoGasResend = 0;
        g_ThcConfigurations.ApplyConfiguration(c.entry);
        EXPECT_EQ(g_ActiveThcConfig.ThcOn, c.thcOn) << c.entry;
        EXPECT_EQ(g_ActiveThcConfig.AutoOn, c.autoOn) << c.entry;
        EXPECT_EQ(g_ActiveThcConfig.TorchOn, 1) << c.entry;
        EXPECT_EQ(g_AutoGasResend.load(), 1) << c.entry;
        EXPECT_EQ(g_ThcConfigurations.Selected(), c.entry);
        ExpectLastLampRecords(c.thcOn, c.autoOn);
    }
    g_AutoGasSettings.configured = 0;
    g_AutoGasResend = 0;
    g_ThcConfigurations.ApplyConfiguration(2);
    EXPECT_EQ(g_AutoGasResend.load(), 0);
    // An entry the list does not hold changes nothing.
    g_ThcConfigurations.ApplyConfiguration(4);
    g_ThcConfigurations.ApplyConfiguration(-1);
    EXPECT_STREQ(g_ActiveThcConfig.Name, "STAINLESS");
}

TEST_F(ThcConfigurationsTest, WithoutAFileDefaultAloneIsSelectedAndTheFileIsMadeAtTheEnd) {
    g_ThcConfigurations.LoadConfigurations();
    EXPECT_EQ(g_ThcConfigurations.Count(), 1);
    EXPECT_EQ(g_ThcConfigurations.Selected(), 0);
    EXPECT_EQ(g_ActiveThcConfig.ThcOn, 1);
    ASSERT_TRUE(g_ThcConfigurations.SaveConfigurations());
    EXPECT_EQ(ReadFile("THC.POS"), "[Do Not Change This File]\nUNIT=MM\nLAST=0\n");

    // A file without "LAST=" selects Default; heights of a "CFG=" line before any "UNIT="
    // are in the settings file's unit.
    folder_.Write("THC.POS", "CFG=N\"a\" Z25.4\n");
    g_ThcConfigurations.LoadConfigurations();
    EXPECT_EQ(g_ThcConfigurations.Selected(), 0);
    EXPECT_NEAR(Entry(1).CutHeight, 1.0f, 1e-6f);
}

// A THC.POS that is there but cannot be read is reported and never written over.
TEST_F(ThcConfigurationsTest, UnreadableFileIsReportedAndKept) {
    std::filesystem::create_directory(folder_ / "THC.POS");
    g_ThcConfigurations.LoadConfigurations();
    EXPECT_EQ(g_ThcConfigurations.Count(), 1);
    EXPECT_EQ(prompt_.Boxes().size(), 1u);
    EXPECT_TRUE(g_ThcConfigurations.SaveConfigurations());
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "THC.POS"));
}

TEST_F(ThcConfigurationsTest, AChangeOfUnitsRescalesLiveAndSavedAlike) {
    folder_.Write("THC.POS", kHandWritten);
    g_ThcConfigurations.LoadConfigurations();
    g_ThcConfigurations.ApplyConfiguration(1);
    const ThcMaterialRecord before = Entry(1);
    ASSERT_EQ(ConvertAllUnits(app::kUnitInch, app::kUnitMillimetre), 1);
    g_CurrentUnit = app::kUnitMillimetre;

    for (const ThcMaterialRecord& after : {Entry(1), g_ActiveThcConfig}) {
        EXPECT_NEAR(after.CutHeight, 1.5f, 1e-5f);
        EXPECT_NEAR(after.FeedRate, 2500.0f * 25.4f, 0.01f);
        EXPECT_NEAR(after.StepFeed[1], 50.0f * 25.4f, 0.001f);
        for (int i = 0; i < 3; ++i) {
            // The same feed on the same axis: the same period, give or take the rounding.
            EXPECT_NEAR(after.StepPeriod[i], before.StepPeriod[i], 1) << i;
        }
    }
    ASSERT_TRUE(g_ThcConfigurations.SaveConfigurations());
    const std::string saved = ReadFile("THC.POS");
    EXPECT_NE(saved.find("H3.800 C1 Z1.500"), std::string::npos) << saved;
    EXPECT_NE(saved.find("F63500.0"), std::string::npos) << saved;
}

}  // namespace
