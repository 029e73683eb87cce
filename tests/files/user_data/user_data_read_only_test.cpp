// User data files the operator made read-only: every save through the keeper leaves them
// byte for byte as they were and puts one line on the message list. The tests run as
// root here, whom the permission bits do not stop, so they hold for root too.
#include <sys/stat.h>

#include <string>

#include "data/texts/message_queue.h"
#include "user_data_fixture.h"

namespace {

using apptest::DrainQueue;
using userdatatest::UserDataTest;

class ReadOnlyUserDataTest : public UserDataTest {};

TEST_F(ReadOnlyUserDataTest, EverySaveLeavesAReadOnlyFileAndReportsIt) {
    struct Case {
        const char* name;
        void (CCncPositions::*load)();
        void (CCncPositions::*save)();
    } cases[] = {
        {"CNC.POS", &CCncPositions::LoadMachineState, &CCncPositions::SaveMachineState},
        {"SPOS.POS", &CCncPositions::LoadPositions, &CCncPositions::SavePositions},
        {"FRAMESCAN.POS", &CCncPositions::LoadFrameScanSettings,
         &CCncPositions::SaveFrameScanSettings},
        {"EDGESCAN.POS", &CCncPositions::LoadEdgeScanSettings,
         &CCncPositions::SaveEdgeScanSettings},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Content no save would write, so any replacement shows.
        const std::string content = std::string("kept as the operator left it\r\n\x1a");
        const std::string path = Write(c.name, content);
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        (g_Positions.*c.load)();
        ASSERT_EQ(Read(c.name), content) << "reading leaves the file alone";
        DrainQueue();

        (g_Positions.*c.save)();

        EXPECT_EQ(Read(c.name), content);
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0444u);
        const auto lines = DrainQueue();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "Error Saving File - " + path);
        EXPECT_EQ(BoxCount(), 0u);
    }
}

// Only the read-only file is refused: with its write bit back the same save lands.
TEST_F(ReadOnlyUserDataTest, TheSameFileMadeWritableAgainIsSaved) {
    const std::string path = Write("SPOS.POS", "old\n");
    g_Positions.LoadPositions();
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    DrainQueue();
    g_Positions.SavePositions();
    EXPECT_EQ(Read("SPOS.POS"), "old\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    g_Positions.SavePositions();
    EXPECT_EQ(Read("SPOS.POS").rfind("[Do Not Change This File]\n", 0), 0u);
    EXPECT_EQ(DrainQueue().size(), 1u) << "the refused save alone is reported";
}

}  // namespace
