// Shared set-up of the user data file tests: a clean controller with a shared block, a
// three-axis inch machine, recorded message boxes, and the checked-in fixture files.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "data/settings/current_tools.h"
#include "files/user_data/positions.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_motion.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_zero.h"
#include "data/settings/units.h"
#include "data/app_fixture.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"
#include "data/shared/block_buffer.h"
#include "data/shared/shared_fields.h"
#include "platform/recording_services.h"

namespace userdatatest {

using testing_support::ReadAll;

// A checked-in fixture file of tests/testdata/userdata.
inline std::string FixtureText(std::string_view name) {
    return ReadAll(std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/userdata/" +
                   std::string(name));
}

class UserDataTest : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // State of other subsystems that the machine state file fills.
        ResetAxisPositions();
        ResetRegisters();
        ResetCounters();
        ResetCurrentTools();
        platform::SetOperatorPrompt(&prompt_);
        buffer_ = MakeBlockBuffer();
        g_SharedMemory = buffer_->Block();
        SetAxes(3);
        g_MachineUnit = g_CurrentUnit = app::kUnitInch;
        FillSetting(g_VirtualInputModes, -1);
        g_BacklashEnabled = 1;
        g_PositionCount = 2;
        g_HomeCount = 1;
        g_ToolCount = 2;
    }
    void TearDown() override {
        platform::SetOperatorPrompt(nullptr);
        AppTest::TearDown();
        g_SharedMemory = nullptr;
    }

    // `count` enabled axes lettered from "XYZWUVAB": X, Y linear, Z vertical, the rest
    // linear; 1000 steps per unit; 100 steps of backlash in force.
    void SetAxes(int count) {
        std::strcpy(g_AxisLetters, "XYZWUVAB");
        Store(Block(), shm::AxisCount, count);
        const uint8_t kinds[app::kMaxAxes] = {1, 2, 3, 1, 1, 1, 1, 1};
        for (int axis = 0; axis < app::kMaxAxes; ++axis) {
            Store(Block(), shm::AxisPresent, axis, axis < count ? 1 : 0);
            Store(Block(), shm::BacklashSteps, axis, 100);
            g_AxisKinds[axis] = kinds[axis];
            g_StepsPerUnit[axis] = 1000.0f;
        }
    }

    AppDriverSharedMemory* Block() { return buffer_->Block(); }
    std::string Path(std::string_view name) const { return folder_ / name; }
    std::string Write(std::string_view name, std::string_view content) {
        return folder_.Write(name, content);
    }
    std::string Read(std::string_view name) const { return ReadAll(Path(name)); }
    // Copies a checked-in fixture into the program folder; returns its text.
    std::string Install(std::string_view name) {
        const std::string text = FixtureText(name);
        Write(name, text);
        return text;
    }
    size_t BoxCount() const { return prompt_.Boxes().size(); }

    platform::RecordingOperatorPrompt prompt_;
    std::unique_ptr<BlockBuffer> buffer_;
};

}  // namespace userdatatest
