// The default machine settings: every setting's value for when the settings file does
// not name it, and the run-time state the settings govern in its start state.
#pragma once

namespace app {
constexpr float kDefaultStepsPerUnit = 754.53f;
constexpr int kDefaultAxisCount = 4;
constexpr float kDefaultPwmFrequency = 75.0f;
// The PWM and frequency outputs count a 4 MHz clock.
constexpr int kOutputClockHz = 4000000;
}  // namespace app

// Gives every setting its default (lengths in inches). Start-up calls it once, after
// the shared block and the program folder exist and the axis letters are known, before
// the settings file is read. Without a shared block the block's words are left alone.
void SetDefaultSettings();

// The default feeds multiplied by `factor`: axes 0 and 1 rapid 200 and feed 100, axes 2
// to 7 rapid 100 and feed 50, set with the axis count taken as 8 for the duration.
void SetDefaultFeeds(float factor);

// Puts every setting the defaults give back to zero (the state before SetDefaultSettings).
void ResetDefaultSettings();
