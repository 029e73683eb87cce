// The trace tool brings the machine up as the controller's start-up does: the output
// masks, soft limits, axis letters and position files of the program folder hold in the
// trace, the card's output lines, D/A words and the controller's laser messages show
// beside the ring, an image job's rows reach the driver and the job ends, a wait for the
// operator is ended with Enter, and the program folder can be kept for what the job wrote.
// Each case runs on its own copy of the sample program folder.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/temp_folder.h"
#include "trace_files.h"

namespace tracetest {
namespace {

// A 1-bit image 8 pixels wide and 4 high, rows of alternating patterns.
std::string OneBitImage() {
    const auto le32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
    };
    const auto le16 = [](std::uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    std::string pixels;
    for (int row = 0; row < 4; ++row) pixels += std::string{static_cast<char>(row % 2 != 0 ? 0xAA : 0xF0), 0, 0, 0};
    const std::string palette = std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4);
    const std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size());
    std::string info = le32(40) + le32(8) + le32(4) + le16(1) + le16(1) + le32(0) + le32(static_cast<std::uint32_t>(pixels.size())) +
                       le32(2835) + le32(2835) + le32(2) + le32(2);
    return "BM" + le32(offset + static_cast<std::uint32_t>(pixels.size())) + le32(0) + le32(offset) + info + palette + pixels;
}

struct BringUpCase {
    const char* name;
    std::string settings;                               // lines added to the sample's MORVEX.INI
    std::vector<std::pair<std::string, std::string>> files;  // files written into the copy
    std::string job;
    std::function<void(const jobtrace::TraceOutcome&)> check;
};

bool Has(const jobtrace::TraceOutcome& outcome, const std::string& text) { return outcome.text.find(text) != std::string::npos; }

int Count(const jobtrace::TraceOutcome& outcome, const std::string& text) {
    int count = 0;
    for (std::size_t at = outcome.text.find(text); at != std::string::npos; at = outcome.text.find(text, at + 1)) ++count;
    return count;
}

std::vector<BringUpCase> BringUpCases() {
    return {
        {"an inverted output shows what its wire carries",
         "AUXOUT=C4 P5 B3 O1\n", {}, "M11 C4\nG4 X0.1\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0);
             EXPECT_TRUE(Has(o, " output5=0x0 ")) << o.text;
             EXPECT_FALSE(Has(o, " output5=0x8 ")) << "the logical state, not the wire";
         }},
        {"a move past the table stops at the soft limit", "", {}, "G0 X700\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 8);
             EXPECT_TRUE(Has(o, "errorText=\"[X+]\"")) << o.text;
             EXPECT_EQ(o.engineSteps[0], 0);
         }},
        {"a fourth axis runs under its own letter",
         "AXISSPEC=P3 R10 A3000 F3000 T4\nAXISVEL=R3000 F1500 C60\nAXISCHAR=XYZA\n", {}, "G1 A90 F600\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             ASSERT_EQ(o.engineSteps.size(), 4u);
             EXPECT_EQ(o.engineSteps[3], 900);
             EXPECT_TRUE(Has(o, " stepsA=+900 ")) << o.text;
         }},
        {"the machine state file's local offset holds",
         "", {{"CNC.POS", "[Do Not Change This File]\nUNIT=MM\nG92=X10.000000Y0.000000Z0.000000\nEF!\n"}}, "G0 X0 Y0\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_EQ(o.engineSteps[0], 2000) << "program X0 is machine X10";
         }},
        {"the stored positions file's positions hold",
         "", {{"SPOS.POS", "[Do Not Change This File]\nUNIT=MM\nABS=N\"P0\" X1 Y1\nABS=N\"P1\" X30 Y40\n"}}, "G0 P1\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_EQ(o.engineSteps[0], 6000);
             EXPECT_EQ(o.engineSteps[1], 8000);
         }},
        {"the card's output lines and D/A words show beside the ring",
         "DA=T1 V10\nSPINDLE=T1 R24000 I13200\n", {}, "M3\nS12000\nG4 X0.1\nM5\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_TRUE(Has(o, "\noutputs tUs=0 lines=0x04000000\n")) << o.text;
             EXPECT_TRUE(Has(o, " lines=0x04000100\n")) << "the spindle's output on";
             EXPECT_TRUE(Has(o, "\ndac tUs=")) << o.text;
         }},
        {"the vector laser's messages show beside the ring", "LASER=T1\n", {}, "L251 P50\nG1 X5 F600\nL250\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_TRUE(Has(o, " n=35 VectorLaserOn ")) << o.text;
             EXPECT_TRUE(Has(o, " n=36 VectorLaserOff ")) << o.text;
         }},
        {"a small 1-bit image engraves to its end", "LASER=T1\n", {{"NAME.BMP", OneBitImage()}}, "L252 NAME.BMP\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_TRUE(Has(o, " rasterMode=3 ")) << o.text;
             EXPECT_TRUE(Has(o, " kind=end ")) << "the run ended";
             EXPECT_TRUE(Has(o, " n=23 RasterBuffer0 ")) << o.text;
         }},
        {"each wait for the operator ends with one Enter", "", {}, "G4\nG1 X1 F600\nG4\nG1 X2\n",
         [](const jobtrace::TraceOutcome& o) {
             EXPECT_EQ(o.lineError, 0) << o.text;
             EXPECT_EQ(Count(o, " kind=waitOperator "), 2) << o.text;
             EXPECT_EQ(Count(o, "\noperator tUs="), 2) << o.text;
             EXPECT_EQ(o.engineSteps[0], 400);
         }},
    };
}

void PrintTo(const BringUpCase& c, std::ostream* out) { *out << c.name; }

class BringUpTrace : public ::testing::TestWithParam<BringUpCase> {
protected:
    // A copy of the sample program folder with the case's settings and files.
    std::string SampleCopy(const BringUpCase& c) {
        for (const auto& entry : std::filesystem::directory_iterator(kSampleMachine)) {
            if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), copy_ / entry.path().filename().string());
        }
        copy_.Write("MORVEX.INI", testing_support::ReadAll(copy_ / "MORVEX.INI") + c.settings);
        for (const auto& [name, text] : c.files) copy_.Write(name, text);
        return copy_.Path();
    }
    jobtrace::TraceOutcome Trace(const BringUpCase& c, bool keep = false) {
        jobtrace::TraceRequest request;
        request.machineFolder = SampleCopy(c);
        request.jobFile = jobs_.Write("JOB.TAP", c.job);
        request.pluginFolder = MORVEX_BIN_DIR;
        request.keepFolder = keep;
        return jobtrace::RunJobTrace(request);
    }

    testing_support::TempFolder copy_;
    testing_support::TempFolder jobs_;
};

TEST_P(BringUpTrace, TracesTheMachineAsStartUpBringsItUp) {
    const jobtrace::TraceOutcome outcome = Trace(GetParam());
    ASSERT_EQ(outcome.failure, "");
    GetParam().check(outcome);
    EXPECT_FALSE(std::filesystem::exists(outcome.folder)) << "the copy it ran in is gone";
}

INSTANTIATE_TEST_SUITE_P(Sample, BringUpTrace, ::testing::ValuesIn(BringUpCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) ch = '_';
    }
    return name;
});

// A kept folder holds what the job and the exit wrote: L400's return program and the
// machine state the exit saved.
TEST_F(BringUpTrace, AKeptFolderHoldsWhatTheJobWrote) {
    const BringUpCase c{"keep", "", {}, "G0 X5 Y5\nL400 BACK.TAP\n", nullptr};
    const jobtrace::TraceOutcome outcome = Trace(c, true);
    ASSERT_EQ(outcome.failure, "");
    ASSERT_FALSE(outcome.folder.empty());
    EXPECT_TRUE(std::filesystem::exists(outcome.folder + "/BACK.TAP"));
    EXPECT_NE(testing_support::ReadAll(outcome.folder + "/CNC.POS").find("POS=X5.000000Y5.000000"), std::string::npos);
    // The kept copy sits in a temporary folder of its own, with the registry and runtime
    // folders of the run.
    std::filesystem::remove_all(std::filesystem::path(outcome.folder).parent_path());
}

// The tool itself keeps the folder when asked and names it on stderr.
TEST_F(BringUpTrace, TheToolKeepsItsFolderWhenAsked) {
    const std::string job = jobs_.Write("JOB.TAP", "L400 BACK.TAP\n");
    const std::string said = jobs_ / "stderr.txt";
    const std::string command = std::string(MORVEX_BIN_DIR) + "/jobtrace --keep -o " + (jobs_ / "out.trace") + " " +
                                kSampleMachine + " " + job + " 2>" + said;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::string text = testing_support::ReadAll(said);
    const std::string prefix = "jobtrace: kept the program folder ";
    ASSERT_EQ(text.rfind(prefix, 0), 0u) << text;
    const std::string folder = text.substr(prefix.size(), text.find('\n') - prefix.size());
    EXPECT_TRUE(std::filesystem::exists(folder + "/BACK.TAP")) << folder;
    std::filesystem::remove_all(std::filesystem::path(folder).parent_path());
}

// A start-up that stops is reported with its box, and nothing is traced.
TEST_F(BringUpTrace, AStartUpThatStopsIsReportedWithItsBox) {
    const BringUpCase c{"no settings", "", {}, "G0 X1\n", nullptr};
    jobtrace::TraceRequest request;
    request.machineFolder = SampleCopy(c);
    std::filesystem::remove(copy_ / "MORVEX.INI");
    request.jobFile = jobs_.Write("JOB.TAP", c.job);
    request.pluginFolder = MORVEX_BIN_DIR;
    const jobtrace::TraceOutcome outcome = jobtrace::RunJobTrace(request);
    EXPECT_NE(outcome.failure.find("Could not find configuration file"), std::string::npos) << outcome.failure;
    EXPECT_EQ(outcome.text, "");
}

}  // namespace
}  // namespace tracetest
