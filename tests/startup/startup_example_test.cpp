// The sample program folder starts as it stands: its settings file loads without a line
// reported, in demo mode, with its three axes; its user data files ship with it, so its
// first start asks the operator nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/settings/settings.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "startup_fixture.h"

namespace startuptest {
namespace {

std::string ReadExample(const char* name) {
    std::ifstream file(std::string(MORVEX_SOURCE_DIR) + "/examples/machine/" + name,
                       std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(StartupTest, TheSampleMachineStartsWithoutAReportedLine) {
    WriteFile("MORVEX.INI", ReadExample("MORVEX.INI"));
    WriteFile("CNC.MAC", ReadExample("CNC.MAC"));
    ASSERT_TRUE(Start());
    std::vector<std::string> reported;
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        reported.push_back(line.text);
        g_MessageQueue.Pop();
    }
    EXPECT_TRUE(reported.empty()) << ::testing::PrintToString(reported);
    EXPECT_EQ(Load(g_SharedMemory, shm::DemoMode), 1);
    EXPECT_EQ(CMorvexApp::GetAxisCount(), 3);
    EXPECT_FLOAT_EQ(g_StepsPerUnit[2], 1000.5f) << "demo mode's steps per unit";
    EXPECT_EQ(Exit(), 1);
}

class SampleFolderTest : public StartupTest {
protected:
    // Every file of the sample folder, as the main command copies it, except `leaveOut`.
    void CopySample(const std::string& leaveOut) {
        const std::filesystem::path sample = std::string(MORVEX_SOURCE_DIR) + "/examples/machine";
        for (const auto& entry : std::filesystem::directory_iterator(sample)) {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name != leaveOut) WriteFile(name, ReadExample(name.c_str()));
        }
    }
};

TEST_F(SampleFolderTest, FirstStartOfTheSampleFolderShowsNoBox) {
    CopySample("");
    ASSERT_TRUE(Start());
    EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
    const std::vector<std::string> log = LogLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "Showing main program window...\n"), log.end());
    EXPECT_EQ(Exit(), 1);
}

TEST_F(SampleFolderTest, AFolderWithoutItsMachineStateFileStillSaysSo) {
    CopySample("CNC.POS");
    ASSERT_TRUE(Start());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"CNC.POS file not found.\nCreating new file with default values."});
    EXPECT_EQ(Exit(), 1);
}

}  // namespace
}  // namespace startuptest
