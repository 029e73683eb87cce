// Shared test set-up for the application core: a clean controller whose program folder
// is a fresh temporary folder, and helpers to write files there and read the queue.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/settings/settings.h"
#include "files/user_data/state.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "platform/temp_folder.h"

namespace apptest {

// Every line queued so far, oldest first; the queue is left empty.
inline std::vector<CCmdDisplayMsg> DrainQueue() {
    std::vector<CCmdDisplayMsg> lines;
    while (!g_MessageQueue.IsEmpty()) {
        CCmdDisplayMsg line;
        g_MessageQueue.Front(line);
        lines.push_back(line);
        g_MessageQueue.Pop();
    }
    return lines;
}

// A shared block whose axis count is `axisCount`, in place for the object's life.
class ScopedAxisCount {
public:
    explicit ScopedAxisCount(int axisCount) : block_(new AppDriverSharedMemory{}) {
        Store(block_, shm::AxisCount, axisCount);
        g_SharedMemory = block_;
    }
    ~ScopedAxisCount() {
        g_SharedMemory = nullptr;
        delete block_;
    }
    ScopedAxisCount(const ScopedAxisCount&) = delete;
    ScopedAxisCount& operator=(const ScopedAxisCount&) = delete;

private:
    AppDriverSharedMemory* block_;
};

// A clean application core with the built-in messages and a temporary program folder.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override { StartClean(); }
    // Also for a table's rows, so each starts from the same state.
    void StartClean() {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void TearDown() override { ResetAppState(); }

    testing_support::TempFolder folder_;
};

}  // namespace apptest
