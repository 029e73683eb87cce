// The user data files read and written while the process runs in a decimal-comma
// locale, as it does under the screen for an operator with such a language: a file
// read and written back stays byte for byte what it was, with a point in every number.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_folders.h"
#include "data/settings/stored_positions.h"
#include "data/state/axis_positions.h"
#include "data/state/registers.h"
#include "platform/comma_locale.h"
#include "platform/files.h"
#include "user_data_fixture.h"

namespace {

class CommaUserDataTest : public userdatatest::UserDataTest {
protected:
    void SetUp() override {
        UserDataTest::SetUp();
        if (!comma_.Active()) GTEST_SKIP() << "no decimal-comma locale: " << comma_.Why();
    }

    void LoadToolLibrary(const std::string& name) {
        FILE* file = OpenFileShared(Path(name).c_str(), "rt");
        ASSERT_NE(file, nullptr);
        g_Positions.LoadToolLibrary(file);
        CloseFileShared(file);
    }
    void SaveToolLibrary(const std::string& name) {
        FILE* file = OpenFileShared(Path(name).c_str(), "wt");
        ASSERT_NE(file, nullptr);
        g_Positions.SaveToolLibrary(file);
        CloseFileShared(file);
    }

    testing_support::CommaLocale comma_;
};

TEST_F(CommaUserDataTest, FilesReadAndWrittenBackAreUnchanged) {
    struct Value {
        std::function<float()> read;
        float expected;  // a number with decimals that the file holds
    };
    struct Case {
        const char* file;
        std::function<void()> load;
        std::function<void()> save;
        std::vector<Value> values;
    };
    g_DelayedCommandCount = 2;
    const Case cases[] = {
        {"CNC.POS", [] { g_Positions.LoadMachineState(); }, [] { g_Positions.SaveMachineState(); },
         {{[] { return g_AxisPosition[1]; }, -2.25f}, {[] { return g_Registers[29]; }, -3.5f}}},
        {"SPOS.POS", [] { g_Positions.LoadPositions(); }, [] { g_Positions.SavePositions(); },
         {{[] { return g_PositionRecords[3].clearance; }, 2.5f}}},
        {"FRAMESCAN.POS", [] { g_Positions.LoadFrameScanSettings(); },
         [] { g_Positions.SaveFrameScanSettings(); },
         {{[] { return g_FrameScanSettings.slicePosition[1]; }, -0.75f}}},
        {"EDGESCAN.POS", [] { g_Positions.LoadEdgeScanSettings(); },
         [] { g_Positions.SaveEdgeScanSettings(); }, {{[] { return g_OutlineScanIncrement; }, 0.05f}}},
        // The library fills the records of a machine with three tools and no positions file.
        {"SHOP.TLS",
         [this] {
             std::filesystem::remove(Path("SPOS.POS"));
             g_ToolCount = 3;
             g_Positions.LoadPositions();
             LoadToolLibrary("SHOP.TLS");
         },
         [this] { SaveToolLibrary("SHOP.TLS"); },
         {{[] { return g_PositionRecords[ToolRecordIndex(1)].heightOffset; }, -1.5f},
          {[] { return g_PositionRecords[ToolRecordIndex(1)].actualDiameter; }, 0.26f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string original = Install(c.file);
        c.load();
        for (const Value& value : c.values) EXPECT_FLOAT_EQ(value.read(), value.expected);
        std::filesystem::remove(Path(c.file));
        c.save();
        EXPECT_EQ(Read(c.file), original);
    }
}

TEST_F(CommaUserDataTest, MachineStateKeepsAPositionWithAHalf) {
    g_Positions.m_MachineStateLoaded = 1;
    g_AxisPosition[0] = 12.5f;
    g_Positions.SaveMachineState();
    const std::string text = Read("CNC.POS");
    EXPECT_NE(text.find("\nPOS=X12.500000Y"), std::string::npos) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;

    g_AxisPosition[0] = 0.0f;
    g_Positions.LoadMachineState();
    EXPECT_FLOAT_EQ(g_AxisPosition[0], 12.5f);
}

}  // namespace
