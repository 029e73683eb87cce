// Job restart on the job thread: the restart list kept in RESTART.POS, and a job run from
// a line after a View pass and the preamble it writes into CNC.TMP.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "data/settings/current_tools.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_commands.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/job_levels.h"
#include "data/state/run_state.h"
#include "files/user_data/positions.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "motion/display/display_records.h"
#include "motion/display/display_replay.h"
#include "motion/file_restart.h"
#include "motion/run_control.h"
#include "motion/soft_limits.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"

namespace runnertest {
namespace {

class JobRestartTest : public JobThreadTest {
protected:
    void SetUp() override {
        JobThreadTest::SetUp();
        if (HasFatalFailure()) return;
        g_RestartOptions = {0, 1, 0, 1, 10};
        g_Positions.m_RestartLoaded = 1;
    }

    void TearDown() override {
        ResetSoftLimits();
        g_SoftLimitMode = 0;
        g_RestartOptions = {};
        g_CmdRestart = {};
        g_PreviewMode = 0;
        JobThreadTest::TearDown();
    }

    // The STATUS= value stored for MAIN.TAP in a RESTART.POS text, empty when none.
    static std::string StoredStatus(const std::string& saved) {
        const std::size_t entry = saved.find("MAIN.TAP\nLINENUM=");
        if (entry == std::string::npos) return "";
        const std::size_t status = saved.find("\nSTATUS=", entry);
        if (status == std::string::npos) return "";
        const std::size_t value = status + 8;
        return saved.substr(value, saved.find('\n', value) - value);
    }

    const RestartEntry& Newest() const { return g_FileRestart.entries[g_FileRestart.entryCount - 1]; }

    std::string Names() const {
        std::string names;
        for (int i = 0; i < g_FileRestart.entryCount; ++i) names += std::string(g_FileRestart.entries[i].name) + ";";
        return names;
    }
};

// Inches in the file, millimetres on the machine: every offset 25.4 times, written back
// in the machine's unit.
TEST_F(JobRestartTest, AnInchFileIsSavedBackInTheMachinesMillimetres) {
    g_MachineUnit = g_CurrentUnit = g_PreviousUnit = app::kUnitMillimetre;
    WriteFile("RESTART.POS",
              "[Do Not Change This File]\nUNIT=IN\nUSEG92=1\nNUMFILES=2\nNAME=a.tap\nLINENUM=12\nSTATUS=1\n"
              "G92=A1 B-0.5\nNAME=\"Sub/b.tap\"\nLINENUM=3\nSTATUS=0\nG92=C0.5 F0.1\n");
    g_Positions.m_RestartLoaded = 0;
    g_Positions.LoadRestartState();
    ASSERT_EQ(g_FileRestart.entryCount, 2);
    EXPECT_EQ(g_FileRestart.useOffsets, 1);
    EXPECT_FLOAT_EQ(g_FileRestart.entries[0].offsets[1], -12.7f);
    g_Positions.SaveRestartState();
    EXPECT_EQ(ReadFile("RESTART.POS"),
              "[Do Not Change This File]\nUNIT=MM\nUSEG92=1\nNUMFILES=2\nNAME=A.TAP\nLINENUM=12\nSTATUS=1\n"
              "G92=A25.400000 B-12.700000 C0.000000 D0.000000 E0.000000 F0.000000\n"
              "NAME=\"Sub/b.tap\"\nLINENUM=3\nSTATUS=0\n"
              "G92=A0.000000 B0.000000 C12.700000 D0.000000 E0.000000 F2.540000\n");
}

// A job file's start marks the file until its end is recorded; a start reads the mark
// back, and a file without it (as every older file) reads as ended.
TEST_F(JobRestartTest, TheFileIsMarkedRunningFromAJobsStartToItsEnd) {
    g_Positions.m_RestartLoaded = 1;
    g_FileRestart.AddFile("A.TAP");
    g_Positions.SaveRestartState();
    const std::string started = ReadFile("RESTART.POS");
    EXPECT_NE(started.find("\nUSEG92=0\nRUNNING=1\nNUMFILES=1\n"), std::string::npos) << started;
    g_Positions.LoadRestartState();
    EXPECT_EQ(g_FileRestart.unfinishedOnFile, 1);

    g_FileRestart.recording = 1;
    g_FileRestart.RecordJobEnd(1);
    g_Positions.SaveRestartState();
    EXPECT_EQ(ReadFile("RESTART.POS").find("RUNNING"), std::string::npos) << "a stopped job has ended too";
    g_Positions.LoadRestartState();
    EXPECT_EQ(g_FileRestart.unfinishedOnFile, 0);
}

TEST_F(JobRestartTest, TheFilesCountIsHeldWithinTheLargestList) {
    g_RestartOptions.maxEntries = 3;
    WriteFile("RESTART.POS", "[Do Not Change This File]\nUNIT=IN\nNUMFILES=25\nNAME=A\nG92=A1\n");
    g_Positions.LoadRestartState();
    EXPECT_EQ(g_FileRestart.entryCount, 3);
    WriteFile("RESTART.POS", "[Do Not Change This File]\nUNIT=IN\nNUMFILES=-4\n");
    g_Positions.LoadRestartState();
    EXPECT_EQ(g_FileRestart.entryCount, 0);
}

TEST_F(JobRestartTest, TheListKeepsTheNewestLastAndMovesAFileRunAgain) {
    for (const char* name : {"A.TAP", "B.TAP", "C.TAP"}) g_FileRestart.AddFile(name);
    g_FileRestart.entries[1].lineNumber = 3;
    g_FileRestart.AddFile("b.tap");
    EXPECT_EQ(Names(), "A.TAP;C.TAP;B.TAP;");
    EXPECT_EQ(Newest().lineNumber, 3) << "kept until the next snapshot";

    g_RestartOptions.maxEntries = 2;
    g_FileRestart.Reset();
    for (const char* name : {"A.TAP", "B.TAP", "C.TAP"}) g_FileRestart.AddFile(name);
    EXPECT_EQ(Names(), "B.TAP;C.TAP;") << "the oldest dropped";

    g_RestartOptions.maxEntries = 1;
    g_FileRestart.AddFile("D.TAP");
    g_FileRestart.AddFile("E.TAP");
    EXPECT_EQ(Names(), "E.TAP;") << "M1: each file replaces the entry";
}

TEST_F(JobRestartTest, ARunRecordsItsFileLineAndHowItEnded) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nG4 X0.2\nG1 X2\n");
    int snapshotLine = -1;
    atPause_ = [&] {
        if (g_ShownLine.load() != 2) return false;
        if (g_FileRestart.SnapshotLine()) snapshotLine = Newest().lineNumber;
        return true;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(snapshotLine, 2) << "the shown line during the job";
    EXPECT_EQ(Newest().stopped, 0);
    EXPECT_EQ(g_FileRestart.recording, 0);

    WriteFile("BAD.TAP", "G1 X1 F600\nG1 Q\n");
    atPause_ = nullptr;
    ASSERT_TRUE(RunOnThread("BAD.TAP", 2));

    // The operator's stop during the long second move.
    WriteFile("LONG.TAP", "G1 X0.5 F600\nG1 X50\nG1 X0\n");
    atPause_ = [] {
        if (g_ShownLine.load() < 2) return false;
        RequestStop(1);
        return true;
    };
    ASSERT_TRUE(RunOnThread("LONG.TAP", 3));
    g_Positions.SaveRestartState();
    const std::string saved = ReadFile("RESTART.POS");
    EXPECT_NE(saved.find("BAD.TAP\nLINENUM=2\nSTATUS=1\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("MAIN.TAP\nLINENUM=3\nSTATUS=0\n"), std::string::npos) << saved;
    const std::size_t aborted = saved.find("LONG.TAP\nLINENUM=");
    ASSERT_NE(aborted, std::string::npos) << saved;
    EXPECT_NE(saved.find("\nSTATUS=1\n", aborted), std::string::npos) << saved;
}

// A job counts as unfinished from its start until its end is recorded, and RESTART.POS
// says so at once: a power cut before the first snapshot, or a file that finished last
// time and is cut off this time, must not be listed as finished.
TEST_F(JobRestartTest, AJobIsUnfinishedOnFileUntilItsEndIsRecorded) {
    struct Case {
        const char* before;  // the list on file before the job
        int stoppedBefore;
    };
    const Case cases[] = {
        {"[Do Not Change This File]\nUNIT=IN\nNUMFILES=0\n", 0},
        {"[Do Not Change This File]\nUNIT=IN\nNUMFILES=1\nNAME=*\nLINENUM=3\nSTATUS=0\nG92=A0\n", 0},
        {"[Do Not Change This File]\nUNIT=IN\nNUMFILES=1\nNAME=*\nLINENUM=3\nSTATUS=1\nG92=A0\n", 1},
    };
    WriteFile("MAIN.TAP", "G1 X1 F600\nG4 X0.2\nG1 X2\n");
    const std::string path = folder_.Path() + "/MAIN.TAP";
    for (const Case& c : cases) {
        std::string before = c.before;
        if (const std::size_t star = before.find('*'); star != std::string::npos) before.replace(star, 1, path);
        WriteFile("RESTART.POS", before);
        g_FileRestart.Reset();
        g_Positions.m_RestartLoaded = 0;
        g_Positions.LoadRestartState();
        ASSERT_EQ(g_FileRestart.entryCount > 0 ? g_FileRestart.entries[0].stopped : 0, c.stoppedBefore) << before;
        std::string midJob;
        int stoppedMidJob = -1;
        atPause_ = [&] {
            if (g_ShownLine.load() != 2) return false;
            midJob = ReadFile("RESTART.POS");
            stoppedMidJob = Newest().stopped;
            return true;
        };
        ASSERT_TRUE(RunOnThread("MAIN.TAP")) << before;
        EXPECT_EQ(stoppedMidJob, 1) << before;
        EXPECT_EQ(StoredStatus(midJob), "1") << before << midJob;
        EXPECT_EQ(Newest().stopped, 0) << before;
        const std::string after = ReadFile("RESTART.POS");
        EXPECT_EQ(StoredStatus(after), "0") << before << after;
        EXPECT_NE(after.find("MAIN.TAP\nLINENUM=3\n"), std::string::npos) << before << after;
    }
}

// What the View pass saw of tools and the laser: a tool other than the one in the changer
// before the pass is asked for, the laser command is written as it was kept.
TEST_F(JobRestartTest, SeenToolsAndTheLaserCommandGoIntoThePreamble) {
    g_CurrentTool[0] = 2;
    g_CurrentTool[1] = 4;
    WriteFile("MAIN.TAP", "G1 X1 F600\nG1 X2\n");
    g_RestartOptions.moveVertical = 0;
    g_FileRestart.BeginRestart(2);
    g_FileRestart.RecordTool(0, 5);
    g_FileRestart.RecordTool(1, 4);
    g_FileRestart.RecordLaserCommand("L250");
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    const std::string text = ReadFile("CNC.TMP");
    EXPECT_EQ(text.substr(0, text.find('\x1a')), "G94\nG53\nT5\nG53 X1.0000 Y0.0000 \nL250\nL92\n~L100\n");
    g_CurrentTool[0] = g_CurrentTool[1] = 0;
}

// Limits hold in a restart's View pass (not in a plain Simulate pass): a move past a fence
// before the restart line ends the job with the limit's error and writes no preamble.
TEST_F(JobRestartTest, TheViewPassStopsAtASoftLimit) {
    constexpr float kNone = 1e8f;
    g_SoftLimitMode = 1;
    SetSoftLimitLow({-20.0f, kNone, kNone, kNone, kNone, kNone});
    SetSoftLimitHigh({3.0f, kNone, kNone, kNone, kNone, kNone});
    SetBoundaryLow(1, {kNone, kNone, kNone, kNone, kNone, kNone});
    SetBoundaryHigh(1, {kNone, kNone, kNone, kNone, kNone, kNone});
    EnableSoftLimits(1);
    WriteFile("MAIN.TAP", "G1 X5 F600\nG1 X2\nG1 X1\n");
    g_PreviewMode = 3;
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_LineError, 0) << "a Simulate pass only reports extents";
    g_FileRestart.BeginRestart(3);
    ASSERT_TRUE(RunOnThread("MAIN.TAP", 2));
    EXPECT_EQ(g_LineError, 8);
    EXPECT_EQ(ReadFile("CNC.TMP").find("~L100"), std::string::npos);
}

// At the restart point the path view is told that the pass's moves are behind it (record
// 62 with the Auto Preview option), but only while the path is drawn at all.
TEST_F(JobRestartTest, TheRestartPointTellsThePathViewWhileThePathIsDrawn) {
    class Opcodes final : public DisplayReplaySink {
    public:
        void OnDisplayRecord(const DecodedDisplayRecord& record) override {
            if (record.opcode == static_cast<std::uint8_t>(DisplayOpcode::ViewRefreshCount)) {
                flags.push_back(record.ints[0]);
            }
        }
        std::vector<int> flags;
    };
    struct Case {
        int drawing;
        int autoPreview;
        std::vector<int> written;
    };
    const Case cases[] = {{1, 0, {0}}, {1, 1, {1}}, {0, 0, {}}, {0, 1, {}}};
    WriteFile("MAIN.TAP", "G1 X1 F600\nG1 X2\nG1 X3\n");
    g_RestartOptions.moveVertical = 0;
    size_t ends = 0;
    for (const Case& c : cases) {
        Opcodes seen;
        replaySink_ = &seen;
        g_GraphicsEnabled = c.drawing;
        g_AutoView = c.autoPreview;
        g_FileRestart.BeginRestart(2);
        ASSERT_TRUE(RunOnThread("MAIN.TAP", ++ends));
        EXPECT_EQ(g_LineError, 0) << g_LineErrorText;
        EXPECT_EQ(seen.flags, c.written) << "drawing " << c.drawing << ", Auto Preview " << c.autoPreview;
        replaySink_ = nullptr;
    }
    g_GraphicsEnabled = 0;
    g_AutoView = 0;
}

TEST_F(JobRestartTest, OnlyTextJobsRestart) {
    struct Case {
        const char* name;
        bool restartable;
    } cases[] = {{"PART.TAP", true}, {"part.DXF", false}, {"LOGO.bmp", false}, {"CUT.PLT", false}, {"NOEXT", true}};
    for (const Case& c : cases) EXPECT_EQ(CFileRestart::Restartable(c.name), c.restartable) << c.name;
}

TEST_F(JobRestartTest, ALinePastTheEndReportsItInTheViewPass) {
    WriteFile("MAIN.TAP", "G1 X1 F600\nG1 X2\n");
    g_FileRestart.BeginRestart(9);
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    const std::vector<std::string> lines = DrainLines();
    const std::string notice = Reported(526);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(notice, 0) == 0; }))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(g_RestartLine, 0);
    EXPECT_FLOAT_EQ(Load(g_SharedMemory, shm::AxisPosition, 0), 0.0f) << "nothing moved";
}

TEST_F(JobRestartTest, ARestartLinesKindIsReadFromItsText) {
    struct Case {
        const char* line;
        int motionMode;
        int kind;
    } cases[] = {
        {"G0 X1", 710010, 0},      {"N10 G1 X1", 710000, 1}, {"G01X1", 710000, 1},
        {"g2 X1 I1", 710000, 2},   {"G03 X1", 710000, 3},    {"G53 X1", 710010, 0},
        {"G17", 710000, 1},        {"G10 L2", 710000, 1},    {"L91 G1 X1", 710000, 1},
        {"X1 Y2", 710010, 1},      {"X1 Y2", 710000, 0},     {"Y2", 710030, 3},
        {"M11 C1", 710010, -1},    {"G54", 710010, -1},       {"(comment)", 710010, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(ClassifyMotionLine(c.line, 'Z', c.motionMode), c.kind) << c.line;
}

// A job of 14 lines restarted at its twelfth: the View pass moves nothing, the preamble
// brings back the outputs, the spindle speed, the vertical axis and inverse-time feed, and
// the job ends where an uninterrupted run ends.
constexpr char kFixtureJob[] =
    "G0 X1 Y1\n"
    "M11 C3 C5\n"
    "M12 C5\n"
    "S1200\n"
    "G1 X2 F600\n"
    "G93\n"
    "G1 X3 F30\n"
    "G94\n"
    "G1 Y2 F600\n"
    "Z-0.5\n"
    "G93\n"
    "G1 X5 Y3 F20\n"
    "G94\n"
    "G0 X6 Y4\n";

class JobRestartRunTest : public JobRestartTest {
protected:
    void SetUp() override {
        JobRestartTest::SetUp();
        if (HasFatalFailure()) return;
        g_AxisKinds[2] = app::kAxisKindVertical;
        g_SpindleMaxSpeed = 24000.0f;
        for (int output = 0; output < motion::kRestartOutputs; ++output) Store(g_SharedMemory, shm::RestartState, output, -1);
        std::snprintf(g_CmdRestart.text, sizeof g_CmdRestart.text, "%s", "M11 C7");
        g_CmdRestart.given = 1;
    }

    void TearDown() override {
        g_AxisKinds[2] = 0;
        g_SpindleMaxSpeed = 0.0f;
        JobRestartTest::TearDown();
    }

    float CardPosition(int axis) const {
        return static_cast<float>(Load(g_SharedMemory, shm::AxisPosition, axis)) / g_StepsPerUnit[axis];
    }

    // CNC.TMP up to the end mark of its last program.
    std::string TempProgram() const {
        const std::string text = ReadFile("CNC.TMP");
        return text.substr(0, text.find('\x1a'));
    }
};

TEST_F(JobRestartRunTest, TheJobGoesOnFromItsLineInTheStateItHadThere) {
    WriteFile("MAIN.TAP", kFixtureJob);
    g_FileRestart.BeginRestart(12);
    bool viewPassMoved = false;
    atPause_ = [&] {
        if (g_PreviewMode.load() != 0 && Load(g_SharedMemory, shm::QueueRunFlag) != 0) viewPassMoved = true;
        return false;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_LineError, 0) << g_LineErrorText;
    EXPECT_FALSE(viewPassMoved);
    EXPECT_EQ(TempProgram(),
              "G94\n"
              "G53\n"
              "G53 X3.0000 Y2.0000 \n"
              "M11 C3 \n"
              "M12 C5 \n"
              "S1200\n"
              "M11 C7\n"
              "L90 G1 Z-0.5000 \n"
              "L92\n"
              "G93\n"
              "~L100\n");
    EXPECT_NEAR(CardPosition(0), 6.0f, 1e-3);
    EXPECT_NEAR(CardPosition(1), 4.0f, 1e-3);
    EXPECT_NEAR(CardPosition(2), -0.5f, 1e-3);
    EXPECT_EQ(g_PreviewMode.load(), 0);
    EXPECT_EQ(g_RestartLine, 0);
}

// With feed-line start the restart waits for a feed line: line 13 is G94, 14 a rapid, so
// the job's last line that feeds is the twelfth, and asking for line 1 begins at line 5.
TEST_F(JobRestartRunTest, AFeedLineStartSkipsRapidLines) {
    g_RestartOptions.feedLineStart = 1;
    g_RestartOptions.moveVertical = 0;
    g_CmdRestart = {};
    WriteFile("MAIN.TAP", kFixtureJob);
    g_FileRestart.BeginRestart(1);
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(g_LineError, 0) << g_LineErrorText;
    EXPECT_EQ(TempProgram(), "G94\nG53\nG53 X1.0000 Y1.0000 \nM11 C3 \nM12 C5 \nS1200\nL92\n~L100\n");
    EXPECT_NEAR(CardPosition(0), 6.0f, 1e-3);
    EXPECT_NEAR(CardPosition(2), -0.5f, 1e-3);
}

// Many outputs on: an M11 line is written once its text passes 69 characters (71 here).
TEST_F(JobRestartRunTest, ManyOutputsSplitTheirLines) {
    g_CmdRestart = {};
    g_RestartOptions.moveVertical = 0;
    WriteFile("MAIN.TAP", "M11 C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 C11 C12 C13 C14 C15 C16 C17 C18 C19 C20 C21\nG1 X1 F600\n");
    g_FileRestart.BeginRestart(2);
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_EQ(TempProgram(),
              "G94\nG53\nG53 X0.0000 Y0.0000 \n"
              "M11 C1 C2 C3 C4 C5 C6 C7 C8 C9 C10 C11 C12 C13 C14 C15 C16 C17 C18 C19 \n"
              "M11 C20 C21 \n"
              "L92\n~L100\n");
}

// Cutter compensation on at the restart line: the preamble switches it off for its own
// moves and on again before the line; the job still ends where an uninterrupted run ends.
TEST_F(JobRestartRunTest, CompensationIsSwitchedOnAgainBeforeTheRestartLine) {
    g_CmdRestart = {};
    g_RestartOptions.moveVertical = 0;
    WriteFile("COMP.TAP", "G0 X0 Y0\nG41 O0.1\nG1 X10 Y0 F600\nY10\nX0\nY0\nG40\nG0 X12 Y12\n");
    ASSERT_TRUE(RunOnThread("COMP.TAP"));
    ASSERT_EQ(g_LineError, 0);
    const float end[2] = {CardPosition(0), CardPosition(1)};
    WriteFile("HOME.TAP", "G0 X0 Y0\n");
    ASSERT_TRUE(RunOnThread("HOME.TAP", 2));

    g_FileRestart.BeginRestart(4);
    ASSERT_TRUE(RunOnThread("COMP.TAP", 3));
    EXPECT_EQ(g_LineError, 0) << g_LineErrorText;
    const std::string preamble = TempProgram();
    EXPECT_EQ(preamble.rfind("G94\nG40\nG53\nG53 X", 0), 0u) << preamble;
    EXPECT_NE(preamble.find("\nG41 O0.1000\nL92\n~L100\n"), std::string::npos) << preamble;
    EXPECT_NEAR(CardPosition(0), end[0], 1e-3);
    EXPECT_NEAR(CardPosition(1), end[1], 1e-3);
}

}  // namespace
}  // namespace runnertest
