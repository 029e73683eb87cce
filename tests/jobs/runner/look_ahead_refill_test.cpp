// The look-ahead buffer kept in step with a job file as the runner reads it: entry 0 is
// the line just read, the file stays where the runner left it, a kept buffer is topped up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/settings_gcode.h"
#include "data/settings/settings_program.h"
#include "data/settings/settings_runtime.h"
#include "commands/motion_mode.h"
#include "interp/state.h"
#include "data/state/axis_positions.h"
#include "data/state/job_levels.h"
#include "motion/look_ahead.h"
#include "platform/files.h"
#include "platform/temp_folder.h"

namespace {

class LookAheadRefillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetLookAhead();
        ResetJobLevels();
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", "XYZ");
        g_LookAheadEnabled = 1;
        g_LookAheadMaxLength = 0.05f;
        g_DistanceMode = 'Z';
        g_MotionMode = interp::kCodeG1;
        g_LineCounter = 0;
    }

    void TearDown() override {
        if (file_ != nullptr) std::fclose(file_);
        ResetLookAhead();
        ResetJobLevels();
        g_LookAheadEnabled = 0;
    }

    // A job of `lines` lines "G1 X0.001*n", or of one line repeated.
    void OpenJob(int lines, const std::string& repeated = "") {
        std::string text;
        for (int n = 1; n <= lines; ++n) {
            text += (repeated.empty() ? "g1 x" + std::to_string(0.001 * n) : repeated) + "\r\n";
        }
        file_ = std::fopen(folder_.Write("JOB.TAP", text).c_str(), "r");
        ASSERT_NE(file_, nullptr);
    }

    // Reads the next line as the runner does, refills, and counts it.
    std::string ReadAndRefill() {
        std::string line;
        if (!platform::ReadLine(file_, line)) line.clear();
        std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s\n", line.c_str());
        RefillLookAhead(file_);
        ++g_LineCounter;
        return line;
    }

    testing_support::TempFolder folder_;
    std::FILE* file_ = nullptr;
};

TEST_F(LookAheadRefillTest, EntryZeroIsTheLineReadAndTheFileStaysWhereItWas) {
    OpenJob(150);
    ASSERT_EQ(ReadAndRefill(), "g1 x0.001000");
    EXPECT_EQ(g_LookAheadCount, motion::kLookAheadLines);
    EXPECT_STREQ(LookAheadLineAt(0), "G1 X0.001000");
    EXPECT_STREQ(LookAheadLineAt(99), "G1 X0.100000");
    EXPECT_EQ(LookAheadEntryAt(0).lineNumber, 1);
    EXPECT_EQ(LookAheadEntryAt(99).lineNumber, 100);
    EXPECT_EQ(ReadAndRefill(), "g1 x0.002000");
}

TEST_F(LookAheadRefillTest, KeptBufferIsToppedUpFromWhereTheLastFillStopped) {
    OpenJob(150);
    ReadAndRefill();
    // The planner took line 1 as a curve line: the next line read is entry 0.
    ShiftLookAhead(g_LookAheadCount);
    --g_LookAheadCount;
    ReadAndRefill();
    EXPECT_EQ(g_LookAheadCount, motion::kLookAheadLines);
    EXPECT_STREQ(LookAheadLineAt(0), "G1 X0.002000");
    EXPECT_STREQ(LookAheadLineAt(99), "G1 X0.101000");
    EXPECT_EQ(LookAheadEntryAt(99).lineNumber, 101);
    // Line 2 was not a curve line: line 3 is entry 1 and the buffer moves on by one.
    ReadAndRefill();
    EXPECT_STREQ(LookAheadLineAt(0), "G1 X0.003000");
    EXPECT_STREQ(LookAheadLineAt(99), "G1 X0.102000");
    EXPECT_EQ(LookAheadEntryAt(0).lineNumber, 3);
    EXPECT_NEAR(LookAheadEntryAt(1).start[0], 0.003f, 1e-6f);
}

TEST_F(LookAheadRefillTest, RepeatedLineIsNotTakenForTheOneBefore) {
    OpenJob(20, "G91 G1 X0.01");
    ReadAndRefill();
    ReadAndRefill();
    EXPECT_EQ(LookAheadEntryAt(0).lineNumber, 2);
    EXPECT_EQ(g_LookAheadCount, 19);
}

TEST_F(LookAheadRefillTest, BufferEndsWithTheFile) {
    OpenJob(5);
    ReadAndRefill();
    EXPECT_EQ(g_LookAheadCount, 5);
    for (int n = 2; n <= 5; ++n) ReadAndRefill();
    EXPECT_EQ(g_LookAheadCount, 1);
    EXPECT_STREQ(LookAheadLineAt(0), "G1 X0.005000");
}

TEST_F(LookAheadRefillTest, NothingIsBufferedOffTheTopLevelOrWithTheSettingOff) {
    OpenJob(20);
    ReadAndRefill();
    ASSERT_GT(g_LookAheadCount, 0);
    g_JobLevel = 1;
    ReadAndRefill();
    EXPECT_EQ(g_LookAheadCount, 0);
    g_JobLevel = 0;
    g_LookAheadEnabled = 0;
    ReadAndRefill();
    EXPECT_EQ(g_LookAheadCount, 0);
}

}  // namespace

// A job longer than the block the buffer reads ahead, with LF and CR LF line ends and a
// last line without one: every line the runner reads is the buffer's entry 0 as it is in
// the file, the last buffered line is always the one 99 lines on, and the file stays
// where the runner left it across every block.
TEST_F(LookAheadRefillTest, ToppingUpAcrossReadBlocksKeepsEveryLineAndTheFilePosition) {
    constexpr int kLines = 9000;
    std::string text;
    std::vector<std::string> lines;
    for (int n = 1; n <= kLines; ++n) {
        lines.push_back("G1 X" + std::to_string(n) + ".25 Y-" + std::to_string(n % 97));
        text += lines.back() + (n == kLines ? "" : n % 3 == 0 ? "\r\n" : "\n");
    }
    ASSERT_GT(text.size(), 2u * 64 * 1024);
    file_ = std::fopen(folder_.Write("JOB.TAP", text).c_str(), "r");
    ASSERT_NE(file_, nullptr);
    int wrong = 0;
    for (int n = 1; n <= kLines; ++n) {
        ASSERT_EQ(ReadAndRefill(), lines[n - 1]) << "line " << n;
        const int expectedCount = std::min(motion::kLookAheadLines, kLines - n + 1);
        const std::string last = lines[n - 1 + expectedCount - 1];
        const bool right = g_LookAheadCount == expectedCount && lines[n - 1] == LookAheadLineAt(0) &&
                           last == LookAheadLineAt(expectedCount - 1) &&
                           LookAheadEntryAt(expectedCount - 1).lineNumber == n + expectedCount - 1;
        if (!right && ++wrong <= 5) ADD_FAILURE() << "line " << n << ": count " << g_LookAheadCount;
    }
    EXPECT_EQ(wrong, 0);
    std::string after;
    EXPECT_FALSE(platform::ReadLine(file_, after));
}
