// Arc lines run on the small machine: the sample arc settings, 600 units per minute on
// the plane axes, absolute distances, an open temporary program, and what the arc wrote
// there as the next level reads it.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "gcode_fixture.h"
#include "motion/arc_test_settings.h"
#include "platform/files.h"

namespace interptest {

class ArcCommandTest : public GcodeTest {
protected:
    void SetUp() override {
        GcodeTest::SetUp();
        arctest::SetArcDefaults();
        g_DistanceMode = 'Z';
        // The arc feed of the plane axes: 600 units per minute.
        for (int axis = 0; axis < 3; ++axis) {
            g_StoredAxisRate[motion::kFeedNormal][axis] = 1000;
            g_StoredAxisFeed[motion::kFeedNormal][axis] = 600.0f;
        }
        ASSERT_NE(OpenTempProgram(), nullptr);
    }

    // The program the last arc wrote, as a reader of the next level sees it.
    static std::vector<std::string> Program() {
        std::FILE* stream = g_JobFiles[motion::kTempProgramSlot];
        std::rewind(stream);
        std::vector<std::string> lines;
        for (std::string line; platform::ReadLine(stream, line, true);) lines.push_back(line);
        return lines;
    }

    // The chord lines ("L90 G1...") of the program.
    static std::vector<std::string> Chords() {
        std::vector<std::string> chords;
        for (const std::string& line : Program()) {
            if (line.starts_with("L90 G1")) chords.push_back(line);
        }
        return chords;
    }

    // The value after `letter` in a chord line.
    static float Word(const std::string& line, char letter) {
        const auto at = line.find(letter, 6);
        return at == std::string::npos ? NAN : std::stof(line.substr(at + 1));
    }
};

}  // namespace interptest
