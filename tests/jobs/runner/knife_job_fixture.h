// The knife machine of the knife jobs: X Y Z C, the knife C at 10 steps per degree, Z its
// lift (up at 5, down at -1), the largest turn in the cut 30 degrees.
#pragma once

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "motion/arc_test_settings.h"
#include "offset_job_fixture.h"

namespace runnertest {

constexpr int kUp = 5000;     // Z 5, in steps
constexpr int kDown = -1000;  // Z -1

class KnifeJobTest : public OffsetJobTest {
protected:
    // The lines of the temporary program, up to its end mark.
    std::vector<std::string> TempLines() const {
        std::vector<std::string> lines;
        std::ifstream file(folder_.Path() + "/CNC.TMP", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        text = text.substr(0, text.find('\x1a'));
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    void SetUp() override {
        OffsetJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetToolSettings();
        ResetWorkModeSettings();
        arctest::SetArcDefaults();
        SetFeedRate("****    ", 600.0f, motion::kFeedArc);
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZC");
        KnifeSettings& knife = g_KnifeSettings;
        knife.configured = 1;
        knife.n = kRotarySlot;
        knife.v = 2;
        knife.a = 30.0f;
        knife.z = 5.0f;
        knife.p = -1.0f;
        Store(g_SharedMemory, shm::KnifeAxis, kRotarySlot);
        Store(g_SharedMemory, shm::KnifeStepsPerTurn, 3600);
    }
    void TearDown() override {
        ResetToolSettings();
        ResetWorkModeSettings();
        OffsetJobTest::TearDown();
    }
};

}  // namespace runnertest
