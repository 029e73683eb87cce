// Shared set-up of the height-control tests: a clean controller whose program folder is a
// fresh temporary folder, a shared block of three axes with the height axis 2 at 200
// steps per unit, and a recording view.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/shared/shared_block.h"
#include "platform/recording_services.h"
#include "platform/temp_folder.h"

namespace heighttest {

inline constexpr int kHeightAxis = 2;
inline constexpr float kHeightStepsPerUnit = 200.0f;

// The torch settings "THC=A2 F20", "THCVEL=F50 V5" and "THCVEL=F100 V10" left by the
// settings reader, target 110 V, counter path, 20 samples.
void ConfigureTorchTable();
// "LHC=A2 F30", target 5 V.
void ConfigureLaserTable();

class HeightBlockTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string ReadFile(const std::string& name) const;

    AppDriverSharedMemory* block_ = nullptr;
    testing_support::TempFolder folder_;
    platform::RecordingOperatorPrompt prompt_;
    platform::RecordingViewPost view_;

private:
    platform::ScopedOperatorServices* services_ = nullptr;
};

}  // namespace heighttest

// The torch clock held at `seconds`, or moved on by `seconds`, in place of the wall clock
// (ResetHeightControlState puts the wall clock back).
void SetHeightClockSeconds(std::int64_t seconds);
void AdvanceHeightClock(std::int64_t seconds);
