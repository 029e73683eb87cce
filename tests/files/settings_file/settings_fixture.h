// Fixture for the settings tests: a clean controller with a shared block, the default
// axis letters and the default settings, and a way to read a settings file through the
// real key table and see what it reported.
#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/settings_file/default_settings.h"
#include "files/settings_file/machine_ini.h"
#include "data/app_fixture.h"
#include "data/shared/block_buffer.h"
#include "motion/axis_masks.h"
#include "motion/feed_rate.h"
#include "data/shared/shared_fields.h"

namespace settingstest {

// A card clock that makes the step timings easy to work out by hand: 1 MHz.
constexpr int32_t kTickClock = 1000000;

class SettingsTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        StartWithBlock(false);
    }
    void TearDown() override {
        g_SharedMemory = nullptr;
        AppTest::TearDown();
    }

    // A clean controller with a fresh block (in demo mode when `demo`) and the defaults,
    // as start-up leaves it before the settings file is read.
    void StartWithBlock(bool demo) {
        StartClean();
        buffer_ = MakeBlockBuffer();
        g_SharedMemory = buffer_->Block();
        Store(Block(), shm::TickClock, kTickClock);
        Store(Block(), shm::DemoMode, demo ? 1 : 0);
        std::strcpy(g_AxisLetters, "XYZWUVAB");
        ResetAxisGroups();
        SetDefaultSettings();
        SetDefaultAxisParameters();
    }

    AppDriverSharedMemory* Block() { return buffer_->Block(); }

    // Reads `content` (lines ending in a line feed) as the settings file; returns the
    // lines reported as not usable, in order. The notices go to notices_.
    std::vector<std::string> Read(std::string_view content) {
        const std::string path = folder_.Write(app::kMachineIniFile, content);
        LoadMachineIni(path.c_str());
        std::vector<std::string> lines;
        notices_.clear();
        for (const CCmdDisplayMsg& line : apptest::DrainQueue()) {
            const bool asRead = !line.text.empty() && line.text.back() == '\n';
            if (asRead) {
                lines.push_back(line.text);
            } else if (line.text.rfind("Errors Reading ", 0) != 0) {
                notices_.push_back(line.text);
            }
        }
        return lines;
    }

    // Whether `line` (as written, without its line end) was reported.
    static bool Reported(const std::vector<std::string>& texts, std::string_view line) {
        const std::string withEnd = std::string(line) + "\n";
        return std::find(texts.begin(), texts.end(), withEnd) != texts.end();
    }

    std::unique_ptr<BlockBuffer> buffer_;
    std::vector<std::string> notices_;
};

}  // namespace settingstest
