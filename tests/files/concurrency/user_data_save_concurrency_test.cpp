// CNC.POS and SPOS.POS saved from two threads at once (the user-interface thread and the
// job thread at job end) while a reader keeps opening them.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "files/user_data/positions.h"
#include "data/settings/settings.h"
#include "data/settings/settings_tools.h"
#include "files/user_data/state.h"
#include "data/settings/stored_positions.h"
#include "data/state/counters.h"
#include "data/shared/block_buffer.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/files.h"
#include "platform/temp_folder.h"

namespace {

constexpr int kSavesPerThread = 200;

std::string ReadShared(const std::string& path) {
    FILE* file = OpenFileShared(path.c_str(), "rt");
    if (file == nullptr) {
        return {};
    }
    std::string text;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    CloseFileShared(file);
    return text;
}

class UserDataSaveConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        ResetAppState();
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
        std::strcpy(g_AxisLetters, "XYZ");
        g_SharedMemory = buffer_->Block();
        Store(g_SharedMemory, shm::AxisCount, 3);
        g_PositionCount = 3;
        g_HomeCount = 1;
        g_ToolCount = 2;
        g_Counters[4] = 4;
        g_Positions.m_MachineStateLoaded = 1;
        g_Positions.m_PositionsLoaded = 1;
        g_Positions.LoadPositions();
    }
    void TearDown() override {
        ResetAppState();
        g_SharedMemory = nullptr;
    }

    testing_support::TempFolder folder_;
    std::unique_ptr<BlockBuffer> buffer_ = MakeBlockBuffer();
};

// The machine state file with its backlash line taken out, and the backlash of axis X
// that line holds (-1 when the line is not whole).
std::pair<std::string, int> SplitBacklash(const std::string& text) {
    const size_t start = text.find("\nBACKLASH=X");
    const size_t end = start == std::string::npos ? start : text.find('\n', start + 1);
    if (end == std::string::npos) {
        return {text, -1};
    }
    const std::string line = text.substr(start + 1, end - start - 1);
    int backlash = -1;
    char rest[16] = {};
    if (std::sscanf(line.c_str(), "BACKLASH=X%d%15s", &backlash, rest) != 2 ||
        std::string(rest) != "Y0Z0") {
        backlash = -1;
    }
    return {text.substr(0, start) + text.substr(end), backlash};
}

// Every save lands whole: a reader sees a complete file, never part of one, and no
// temporary file is left behind. One thread raises the backlash state (a word shared with
// the engine, so under the interrupt lock) before each of its saves; the other saves the
// same state meanwhile. The file never goes back to an older state, and keeps the last.
TEST_F(UserDataSaveConcurrency, TwoThreadsSavingAtOnceLandWholeAndTheLatestStateWins) {
    const std::string state = folder_ / "CNC.POS";
    const std::string positions = folder_ / "SPOS.POS";
    g_Positions.SaveMachineState();
    g_Positions.SavePositions();
    const std::string expectedState = SplitBacklash(testing_support::ReadAll(state)).first;
    const std::string expectedPositions = testing_support::ReadAll(positions);
    ASSERT_NE(expectedState.find("\nCTR4=4\n"), std::string::npos);

    std::atomic<int> savers{2};
    int torn = 0;
    int older = 0;
    int reads = 0;
    std::thread reader([&] {
        int newest = 0;
        while (savers.load() > 0) {
            const auto [rest, backlash] = SplitBacklash(ReadShared(state));
            const bool whole = rest == expectedState && backlash >= 0 &&
                               ReadShared(positions) == expectedPositions;
            torn += whole ? 0 : 1;
            // A save of an older state must never land after a newer one.
            older += backlash < newest ? 1 : 0;
            newest = std::max(newest, backlash);
            ++reads;
        }
    });
    std::thread changer([&] {
        for (int i = 1; i <= kSavesPerThread; ++i) {
            LockedStore(g_SharedMemory, shm::BacklashState, 0, i);
            g_Positions.SaveMachineState();
            g_Positions.SavePositions();
        }
        savers.fetch_sub(1);
    });
    std::thread saver([&] {
        for (int i = 0; i < kSavesPerThread; ++i) {
            g_Positions.SavePositions();
            g_Positions.SaveMachineState();
        }
        savers.fetch_sub(1);
    });
    changer.join();
    saver.join();
    reader.join();

    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(older, 0) << "of " << reads << " reads";
    const auto [rest, backlash] = SplitBacklash(testing_support::ReadAll(state));
    EXPECT_EQ(rest, expectedState);
    EXPECT_EQ(backlash, kSavesPerThread);
    EXPECT_EQ(testing_support::ReadAll(positions), expectedPositions);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 2) << "no temporary file is left";
}

}  // namespace
