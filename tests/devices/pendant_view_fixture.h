// The pendant tests' machine: the height tests' block of three axes X, Y, Z, a pendant
// view that records what the handlers ask of the screen, and the reported lines.
#pragma once

#include <string>
#include <vector>

#include "devices/pendant_input.h"
#include "height_fixture.h"

namespace pendanttest {

struct RecordingPendantView final : PendantView {
    int jogMode = 2;
    std::vector<int> jogButtons;
    std::vector<std::string> lines;
    std::vector<int> screenButtons;
    std::vector<int> sliderSteps;
    std::vector<std::pair<int, int>> jogs;
    int runCommands = 0;
    int jogFlagClears = 0;
    std::string history;

    int JogMode() override { return jogMode; }
    void PressJogModeButton(int button) override {
        jogButtons.push_back(button);
        jogMode = button;
    }
    void JogContinuous(int axis, int direction) override { jogs.emplace_back(axis, direction); }
    void ClearJogFlags() override { ++jogFlagClears; }
    void SubmitLine(const std::string& text, bool) override { lines.push_back(text); }
    std::string NewestHistoryEntry() override { return history; }
    void PressScreenButton(int code) override { screenButtons.push_back(code); }
    void StepSpindleSlider(int direction) override { sliderSteps.push_back(direction); }
    void SendRunCommand() override { ++runCommands; }
};

class PendantTest : public heighttest::HeightBlockTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void Busy(bool busy);
    std::vector<std::string> ReportedLines();

    RecordingPendantView pendant_;
};

// lParam of a first-library report: key 1, selector, wheel.
std::intptr_t Type1Word(int key1, int selector, int wheel);

}  // namespace pendanttest
