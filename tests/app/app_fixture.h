// Shared test set-up for the application core: a clean controller whose program folder
// is a fresh temporary folder, and helpers to write files there and read the queue.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/app_object.h"
#include "app/message_queue.h"
#include "app/settings.h"
#include "app/state.h"
#include "motion/shared/shared_fields.h"
#include "motion/state.h"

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

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "morvex-app-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "cannot make a temporary folder";
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // Writes `content` byte for byte to `relative`, making its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& content) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << content;
        return file;
    }

private:
    std::filesystem::path path_;
};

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
    void SetUp() override {
        ResetAppState();
        LoadDefaultMessages(GetApp());
        std::snprintf(g_ProgramFolder, sizeof g_ProgramFolder, "%s", folder_.Path().c_str());
    }
    void TearDown() override { ResetAppState(); }

    TempFolder folder_;
};

}  // namespace apptest
