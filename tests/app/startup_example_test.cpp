// The sample program folder starts as it stands: its settings file loads without a line
// reported, in demo mode, with its three axes.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/texts/app_object.h"
#include "app/texts/message_queue.h"
#include "app/settings/settings.h"
#include "motion/shared/shared_fields.h"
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

}  // namespace
}  // namespace startuptest
