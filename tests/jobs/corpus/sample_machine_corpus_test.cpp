// The sample machine as it ships, with its macros, sub-programs and settings, runs every
// G-code job written by others to its end, or stops it at the line whose words the
// language refuses: no job stops on a setting of the sample. A hand tool change waits for
// the operator's Enter with the spindle off and Z up, on the sample and on each of its
// configurations, with the soft limits they start with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "corpus_rig.h"
#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "data/state/run_state.h"
#include "motion/run_control.h"
#include "motion/soft_limits.h"
#include "platform/temp_folder.h"

namespace corpustest {
namespace {

// The folders of G-code jobs in the corpus.
constexpr const char* kSampleCorpusGroups[] = {"gcode", "gcode-extra", "gcode-dialect"};

struct SampleCorpusOutcome {
    const char* file;  // group/name
    int error;         // 0: the job runs to its end
    int line;          // the line it stops on (a refused job)
    const char* why;   // the rule of the language that refuses it
};

void PrintTo(const SampleCorpusOutcome& c, std::ostream* out) { *out << c.file; }

const SampleCorpusOutcome kSampleCorpusOutcomes[] = {
    {"gcode/camotics-compass-text.ngc", 0, 0, ""},
    {"gcode/camotics-flower_mold.nc", 0, 0, ""},
    {"gcode/camotics-locket_inside.ngc", 0, 0, ""},
    {"gcode/camotics-slant_test.nc", 0, 0, ""},
    {"gcode/cncjs-arc-xz-plane.gcode", 0, 0, ""},
    {"gcode/cncjs-arc-yz-plane.gcode", 0, 0, ""},
    {"gcode/cncjs-circle-inch.gcode", 0, 0, ""},
    {"gcode/cncjs-circle.gcode", 0, 0, ""},
    {"gcode/cncjs-g2-arc.gcode", 0, 0, ""},
    {"gcode/cncjs-jsdc-laser.gcode", 3, 20, "G4 dwells X or D seconds: P is no word of its line"},
    {"gcode/cncjs-tball.gcode", 0, 0, ""},
    {"gcode/ugs-Gates_combined_R12-crlf.nc", 0, 0, ""},
    {"gcode/ugs-Xtinys-crlf.nc", 0, 0, ""},
    {"gcode/ugs-arc_rword_test.gcode", 0, 0, ""},
    {"gcode/ugs-comments.gcode", 0, 0, ""},
    {"gcode/ugs-designer.gcode", 0, 0, ""},
    {"gcode/ugs-g17-g18-g19.gcode", 0, 0, ""},
    {"gcode/ugs-no_spaces.gcode", 3, 7, "G4 dwells X or D seconds: P is no word of its line"},
    {"gcode/ugs-ruler.gcode", 3, 13, "G4 dwells X or D seconds: P is no word of its line"},
    {"gcode/ugs-serial_stress_test.gcode", 0, 0, ""},
    {"gcode/ugs-spiral.gcode", 0, 0, ""},
    {"gcode/ugs-square-g90-g91.nc", 0, 0, ""},
    {"gcode-extra/pcb2gcode-example_board_al_linuxcnc-outline.ngc", 3, 9, "G64 is no command of the language"},
    {"gcode-extra/ugs-circle-m0.gcode", 9, 1, "G20, the work mode G54 and the stop M0 on one line: one such command a line"},
    {"gcode-dialect/camotics-heart-cutout-named-params.ngc", 3, 3, "named parameters are no words of the language"},
    {"gcode-dialect/cncjs-Circle_Diamond_Square_Calibration-bad-arc.gcode", 4, 624, "the arc's end is off its circle"},
    {"gcode-dialect/cncjs-full-circle-without-xyz.gcode", 0, 0, ""},
    {"gcode-dialect/cncjs-helical-thread-milling-g42.gcode", 3, 5, "G42 takes its offset as O: D is no word of its line"},
    {"gcode-dialect/pcb2gcode-example_board_al_linuxcnc_tiled-outline-owords.ngc", 3, 9, "G64 is no command of the language"},
    {"gcode-dialect/ugs-line_skip_test-g55.gcode", 3, 3, "G4 dwells X or D seconds: P is no word of its line"},
};

std::string SampleCorpusTestName(std::string file) {
    for (char& ch : file) {
        if (std::isalnum(static_cast<unsigned char>(ch)) == 0) ch = '_';
    }
    return file;
}

// Every job file of the corpus has its outcome here, so a new file needs a decision.
TEST(SampleMachineCorpus, EveryJobOfTheCorpusHasItsOutcome) {
    std::set<std::string> files;
    for (const char* group : kSampleCorpusGroups) {
        const std::filesystem::path folder = std::string(MORVEX_SOURCE_DIR) + "/tests/testdata/corpus/" + group;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            files.insert(std::string(group) + "/" + entry.path().filename().string());
        }
    }
    std::set<std::string> listed;
    for (const SampleCorpusOutcome& c : kSampleCorpusOutcomes) listed.insert(c.file);
    EXPECT_EQ(listed, files);
}

class SampleMachineCorpusTest : public CorpusRunTest, public ::testing::WithParamInterface<SampleCorpusOutcome> {};

TEST_P(SampleMachineCorpusTest, RunsToItsEndOrToTheLineTheLanguageRefuses) {
    const SampleCorpusOutcome& c = GetParam();
    const std::string file = c.file;
    const std::size_t slash = file.find('/');
    const std::string path = CorpusFile(file.substr(0, slash), file.substr(slash + 1));
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    const CorpusResult result = RunCorpusJob(path);
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    if (c.error == 0) {
        EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
        return;
    }
    EXPECT_EQ(result.error, c.error) << c.why << "; " << result.errorText;
    EXPECT_EQ(result.line, c.line) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleMachineCorpusTest, ::testing::ValuesIn(kSampleCorpusOutcomes),
                         [](const auto& info) { return SampleCorpusTestName(info.param.file); });

// The jobs whose outcome differs on the sample as it ships, its soft limits on.
const SampleCorpusOutcome kSampleCorpusOffTheTable[] = {
    {"gcode/ugs-square-g90-g91.nc", 8, 7, "squares of 1000 mm: larger than the table's travel"},
};

// The sample as it ships, its soft limits on: the operator first sets the program's zero
// (G92) at the middle of the table's travel in X and Y, with Z where it stands. Every job
// that fits on the table runs as it does without limits; its lines count one more.
class SampleCorpusOnTheTableTest : public SampleMachineCorpusTest {
protected:
    bool KeepsSoftLimits() const override { return true; }
};

TEST_P(SampleCorpusOnTheTableTest, RunsInsideTheSoftLimitsFromTheTablesMiddle) {
    SampleCorpusOutcome c = GetParam();
    if (c.error != 0) ++c.line;
    for (const SampleCorpusOutcome& off : kSampleCorpusOffTheTable) {
        if (std::string(off.file) == c.file) c = off;
    }
    ASSERT_NE(g_SoftLimitsOn, 0) << "the sample starts with its soft limits on";
    const std::string file = c.file;
    const std::size_t slash = file.find('/');
    const std::string path = CorpusFile(file.substr(0, slash), file.substr(slash + 1));
    ASSERT_FALSE(path.empty()) << "corpus file missing from tests/testdata/corpus";
    char zero[80];
    std::snprintf(zero, sizeof zero, "G92 X%.4f Y%.4f\n", -(g_SoftLimitLow[0] + g_SoftLimitHigh[0]) / 2.0,
                  -(g_SoftLimitLow[1] + g_SoftLimitHigh[1]) / 2.0);
    WriteFile("ONTABLE.TAP", zero + testing_support::ReadAll(path));
    const CorpusResult result = RunJobText("ONTABLE.TAP");
    EXPECT_TRUE(result.drained);
    EXPECT_TRUE(result.stepLinesAgree);
    EXPECT_EQ(result.error, c.error) << c.why << "; " << result.errorText << " at line " << result.line;
    if (c.error != 0) {
        EXPECT_EQ(result.line, c.line) << c.why;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleCorpusOnTheTableTest, ::testing::ValuesIn(kSampleCorpusOutcomes),
                         [](const auto& info) { return SampleCorpusTestName(info.param.file); });

// Every machine settings file the sample ships, relative to its program folder: its own
// and each configuration's, which the chooser copies over the program folder (where the
// sample's macros and sub-programs stay).
std::vector<std::string> ShippedMachineSettings() {
    const std::filesystem::path folder = std::string(MORVEX_SOURCE_DIR) + "/examples/machine";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        std::ranges::transform(name, name.begin(), [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
        if (entry.is_regular_file() && name == "MORVEX.INI") files.push_back(entry.path().lexically_relative(folder).string());
    }
    std::ranges::sort(files);
    return files;
}

// The machine position of the operator's fixture for G56; the settings give a work mode
// the program position of the machine's zero in it, so its values are these negated.
constexpr double kFixtureX = 100.0;
constexpr double kFixtureY = 50.0;

// The sample, or one of its configurations, as it ships: its settings with the soft limits
// they start with, and a fixture the operator set for G56 at the end of the settings.
class ShippedMachineTest : public CorpusRunTest, public ::testing::WithParamInterface<std::string> {
protected:
    std::string MachineIni(std::string) const override {
        return testing_support::ReadAll(std::string(MORVEX_SOURCE_DIR) + "/examples/machine/" + GetParam()) +
               "G56=X" + std::to_string(-kFixtureX) + " Y" + std::to_string(-kFixtureY) + " T0 M0\n";
    }
    bool KeepsSoftLimits() const override { return true; }
};

TEST(ShippedMachines, TheSampleAndEachConfigurationShipTheirSettings) {
    const std::vector<std::string> files = ShippedMachineSettings();
    EXPECT_GE(files.size(), 3u);
    EXPECT_NE(std::ranges::find(files, "MORVEX.INI"), files.end());
}

// "T1 M6" as CAM programs write it: the spindle goes off and Z up to the tool change
// height in machine coordinates (the top of Z's travel, inside the soft limits), and the
// job waits until Enter; then it goes on.
TEST_P(ShippedMachineTest, AHandToolChangeWaitsForEnterWithTheSpindleOffAndZUp) {
    // What the engine has put on the spindle's output (output 1) so far.
    const auto spindleOn = [] {
        const int port = Load(g_SharedMemory, shm::OutputPort, 0);
        return (static_cast<std::uint32_t>(Load(g_SharedMemory, shm::PortWritten, port)) &
                static_cast<std::uint32_t>(Load(g_SharedMemory, shm::OutputBit, 0))) != 0;
    };
    WriteFile("TOOLS.TAP", "G22\nM3\nG0 X10 Z-2\nT1 M6\nG0 X20\nM5\n");
    constexpr double kWaitedSeconds = 5.0;
    bool spindleWasOn = false;
    bool waited = false;
    double waitStart = -1.0;
    double zAtWait = 0.0;
    double xAtEnter = 0.0;
    bool spindleAtWait = true;
    afterInterrupt_ = [&] {
        spindleWasOn = spindleWasOn || spindleOn();
        if (waited || !IsDwellWaiting()) return;
        const double now = static_cast<double>(card_->NowPs()) / cardsim::kPsPerSecond;
        if (waitStart < 0.0) {
            waitStart = now;
            zAtWait = Load(g_SharedMemory, shm::AxisPosition, 2) / static_cast<double>(g_StepsPerUnit[2]);
            spindleAtWait = spindleOn();
        }
        if (now - waitStart < kWaitedSeconds) return;
        xAtEnter = Load(g_SharedMemory, shm::AxisPosition, 0) / static_cast<double>(g_StepsPerUnit[0]);
        waited = true;
        ClearRunState();  // the operator's Enter
    };
    cardSecondsBudget_ = 60.0;
    ASSERT_NE(g_SoftLimitsOn, 0);
    const CorpusResult result = RunJobText("TOOLS.TAP");
    EXPECT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_TRUE(spindleWasOn);
    ASSERT_TRUE(waited) << "the job never waited for the operator";
    EXPECT_FALSE(spindleAtWait) << "the spindle is off while the tool is changed";
    EXPECT_NEAR(zAtWait, 50.0, result.stepLength[2]) << "Z up at the tool change height";
    EXPECT_NEAR(xAtEnter, 10.0, result.stepLength[0]) << "nothing after the change ran before Enter";
    EXPECT_NEAR(result.position[0], 20.0, 1e-4);
    EXPECT_TRUE(result.drained);
}

// A job that goes to G56's fixture and back to G54 stands on the machine's own zero
// again; selecting a work mode moves nothing by itself.
TEST_P(ShippedMachineTest, GoingBackToG54LeavesTheOtherFixturesOffsets) {
    // Where the machine stood at each wait for Enter: after G56, then at G56's zero.
    std::vector<std::pair<double, double>> atWaits;
    WriteFile("FIXTURES.TAP", "G0 X10 Y10\nG56\nG4\nG0 X0 Y0\nG4\nG54\nG0 X5 Y5\n");
    afterInterrupt_ = [&] {
        if (!IsDwellWaiting()) return;
        // Everything queued before the wait has run.
        atWaits.emplace_back(Load(g_SharedMemory, shm::AxisPosition, 0) / static_cast<double>(g_StepsPerUnit[0]),
                             Load(g_SharedMemory, shm::AxisPosition, 1) / static_cast<double>(g_StepsPerUnit[1]));
        ClearRunState();
    };
    const CorpusResult result = RunJobText("FIXTURES.TAP");
    ASSERT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    ASSERT_EQ(atWaits.size(), 2u);
    EXPECT_NEAR(atWaits[0].first, 10.0, result.stepLength[0]) << "G56 selects without moving";
    EXPECT_NEAR(atWaits[0].second, 10.0, result.stepLength[1]);
    EXPECT_NEAR(atWaits[1].first, kFixtureX, result.stepLength[0]) << "G56's zero on the machine";
    EXPECT_NEAR(atWaits[1].second, kFixtureY, result.stepLength[1]);
    EXPECT_NEAR(result.cardPosition[0], 5.0, result.stepLength[0]) << "G54's zero offsets, not G56's";
    EXPECT_NEAR(result.cardPosition[1], 5.0, result.stepLength[1]);
}

// G41 cuts to the left of the travel, as CAM programs mean it: moving along +X the tool
// runs on the +Y side of the programmed line.
TEST_P(ShippedMachineTest, LeftCompensationCutsOnTheLeftOfTheTravel) {
    WriteFile("LEFT.TAP", "G0 X0 Y0\nG41 O1\nG1 X10 Y0 F600\nG1 X20\nG40\n");
    double highestY = 0.0;
    double lowestY = 0.0;
    afterInterrupt_ = [&] {
        const double y = Load(g_SharedMemory, shm::AxisPosition, 1) / static_cast<double>(g_StepsPerUnit[1]);
        highestY = std::max(highestY, y);
        lowestY = std::min(lowestY, y);
    };
    const CorpusResult result = RunJobText("LEFT.TAP");
    ASSERT_EQ(result.error, 0) << result.errorText << " at line " << result.line;
    EXPECT_NEAR(highestY, 1.0, 1e-2) << "the cut ran one tool radius to the left";
    EXPECT_GE(lowestY, -1e-2) << "never on the right of the travel";
}

INSTANTIATE_TEST_SUITE_P(Examples, ShippedMachineTest, ::testing::ValuesIn(ShippedMachineSettings()),
                         [](const auto& info) { return SampleCorpusTestName(info.param); });

}  // namespace
}  // namespace corpustest
