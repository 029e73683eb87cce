// Fixture for the parser tests: a clean interpreter with the default character sets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_program.h"
#include "interp/state.h"

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetInterpState();
        ResetProgramSettings();
        SetAxisLetters("XYZWUVAB");
    }

    // Axis letters as the settings pre-read leaves them: padded with blanks to 8.
    static void SetAxisLetters(const char* letters) {
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", letters);
    }
};

// A slot's text, or "<null>" for an argument that was not given.
inline std::string SlotText(int index) {
    return g_ArgumentSlots[index] != nullptr ? g_ArgumentSlots[index] : "<null>";
}
