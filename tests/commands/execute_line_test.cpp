// The line executor: what every line starts from, the end of a line with an error, and
// the wait for the machine that a deferred command leaves at the end of its line.
#include <string>

#include "data/settings/settings_runtime.h"
#include "interp_fixture.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"

namespace interptest {
namespace {

constexpr char kG20Line[] = "G20";

// Defers whenever it is called with text and the machine must be waited for; it looks for no
// deferral mark. The execute stage calls it with a null text, which must not reach DeferCommand.
void DeferringG20(char* text) {
    RequestExecuteStage();
    if (text != nullptr && MustDeferCommand()) {
        DeferCommand("g20$", text);
    }
}

class ExecuteLineTest : public InterpTest {
protected:
    void SetUp() override {
        InterpTest::SetUp();
        InstallRecorder<0>("G1", "XYZA", Stage::Request);
        InstallRecorder<1>("M11", "C", Stage::Cancel);
    }
};

// Leftovers of an earlier line are planted in globals and shared memory, then a line runs whose
// one command is a recorder. That command sets none of them, so the values found afterwards come
// from the executor's own reset.
TEST_F(ExecuteLineTest, EveryLineStartsFromCleanLineState) {
    g_MoveTarget[motion::kTargetDwell] = 2.0f;
    g_MoveTarget[motion::kTargetFeedScratch] = 3.0f;
    g_MoveTarget[0] = 7.0f;
    g_MoveKind = 2;
    std::snprintf(g_SubFileName, sizeof g_SubFileName, "%s", "SUB.TAP");
    g_ProgrammedFeed = 100.0f;
    g_FeedAxisMask[0] = '1';
    Store(g_SharedMemory, shm::OutputsChanged, 1);
    Store(g_SharedMemory, shm::SettleWanted, 1);
    Store(g_SharedMemory, shm::WaitActive, 1);
    Store(g_SharedMemory, shm::WaitInputMask, 5);
    Store(g_SharedMemory, shm::WaitInputWanted, 4);

    ASSERT_EQ(RunLine("M11 C1"), 0);
    EXPECT_EQ(g_MoveTarget[motion::kTargetDwell], interp::kUnsetValue);
    EXPECT_EQ(g_MoveTarget[motion::kTargetFeedScratch], interp::kUnsetValue);
    EXPECT_EQ(g_MoveTarget[0], 7.0f);  // axis targets belong to the motion handlers
    EXPECT_EQ(g_MoveKind, motion::kMoveKindNone);
    EXPECT_STREQ(g_SubFileName, "");
    EXPECT_EQ(g_ProgrammedFeed, 0.0f);
    // The mask is compared over its full size because it holds blanks throughout, with no
    // terminator to end a C string.
    EXPECT_EQ(std::string(g_FeedAxisMask, sizeof g_FeedAxisMask), "        ");
    EXPECT_EQ(Load(g_SharedMemory, shm::OutputsChanged), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::SettleWanted), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::WaitActive), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::WaitInputMask), 0);
    EXPECT_EQ(Load(g_SharedMemory, shm::WaitInputWanted), 0);
}

// The words are eaten from the work line, while the line buffer keeps the full text for later use.
TEST_F(ExecuteLineTest, LineBufferIsKeptAndTheWorkLineConsumed) {
    ASSERT_EQ(RunLine("G1 X1 M11 C2"), 0);
    EXPECT_STREQ(g_LineBuffer, "G1 X1 M11 C2");
    EXPECT_STREQ(g_WorkLine, "");
    EXPECT_EQ(g_PendingCommand, nullptr);
}

// G1 accepts X, Y, Z and A, so Q2 is a syntax error. The log holds the one call with the text as
// G1 received it: M11 is never reached, and the missing "G1!" shows that the execute stage was
// skipped.
TEST_F(ExecuteLineTest, ErrorStopsTheWordsAndTheExecuteStage) {
    EXPECT_EQ(RunLine("G1 X1 Q2 M11 C1"), interp::kErrorSyntax);
    EXPECT_EQ(CallLog(), "G1(X1 Q2 M11 C1)");
}

// The texts of the program-line records written since the queue was emptied.
std::vector<std::string> ShownLines() {
    std::vector<std::string> lines;
    // Decoding a record returns the position of the next one, so the loop walks from the start of
    // the queue to the write position without knowing the record sizes.
    for (int position = 0; position < DisplayWritePosition();) {
        DecodedDisplayRecord record;
        position = DecodeDisplayRecord(position, 0, record);
        if (record.opcode >= 251 && record.opcode <= 254) {
            lines.push_back(record.text);
        }
    }
    return lines;
}

// Four lines run and two are shown. The first appears as written; the second appears as the text
// in g_DisplayLineText, which takes the place of the line buffer's "M11 C2". The third runs with
// the submitter flag at 0 and the fourth with the display switched off, so neither leaves a
// record.
TEST_F(ExecuteLineTest, LineIsShownWhileTheSubmitterAsksForIt) {
    AllocDisplayQueue();
    g_SubmitState.submitter = 1;
    ASSERT_EQ(RunLine("M11 C1"), 0);
    std::snprintf(g_DisplayLineText, sizeof g_DisplayLineText, "%s", "G1 X1.1 (compensated)");
    std::snprintf(g_LineBuffer, sizeof g_LineBuffer, "%s", "M11 C2");
    ExecuteLine(1);
    g_SubmitState.submitter = 0;
    ASSERT_EQ(RunLine("M11 C3"), 0);
    g_SubmitState.submitter = 1;
    g_LineDisplayOff = 1;
    ASSERT_EQ(RunLine("M11 C4"), 0);
    EXPECT_EQ(ShownLines(), (std::vector<std::string>{"M11 C1", "G1 X1.1 (compensated)"}));
    FreeDisplayQueue();
}

// A dwell shorter than a tick, negative or far past the int range queues nothing.
TEST_F(ExecuteLineTest, DwellsQueueOnlyTimesTheCardCanCount) {
    const struct {
        const char* line;
        int ticks;  // 0: nothing queued
    } cases[] = {{"G4 X0.5", 100}, {"G4 D0.25", 50}, {"G4 X0.001", 0}, {"G4 X-1", 0}, {"G4 D-99999999999", 0}};
    for (const auto& c : cases) {
        // Emptying the queue makes record 1 the current case's dwell and keeps an earlier record
        // from hiding a case that queued nothing.
        ResetMotionQueue();
        ASSERT_EQ(RunLine(c.line), 0) << c.line;
        if (c.ticks == 0) {
            EXPECT_TRUE(RecordKinds().empty()) << c.line;
        } else {
            EXPECT_EQ(RecordKinds(), (std::vector<int>{kRecordDwell})) << c.line;
            EXPECT_EQ(Load(MotionRecordAt(1), rec::Ticks), c.ticks) << c.line;
        }
    }
}

// The sync record sits between two dwells, 20 ticks before it and 10 after. DeferCommand leaves
// the state at 1; the end of the line queues the wait and raises it to 2, and the queue is set
// running so that the wait can be reached.
TEST_F(ExecuteLineTest, DeferredCommandQueuesTheWaitForTheMachine) {
    FindCommand(WordCode(kG20Line, 1))->handler = DeferringG20;
    ASSERT_EQ(RunLine("G20 X1"), 0);
    EXPECT_EQ(RecordKinds(), (std::vector<int>{kRecordDwell, kRecordSync, kRecordDwell}));
    EXPECT_EQ(Load(MotionRecordAt(1), rec::Ticks), 20);  // 0.1 s
    EXPECT_EQ(Load(MotionRecordAt(3), rec::Ticks), 10);  // 0.05 s
    EXPECT_EQ(DeferredState(), 2);
    EXPECT_EQ(GetQueueRunFlag(), 1);
}

// The run flag of -2 must survive the line, although the same command sets it to 1 in the test
// above.
TEST_F(ExecuteLineTest, StoppedRingIsNotRestartedByTheWait) {
    FindCommand(WordCode(kG20Line, 1))->handler = DeferringG20;
    SetQueueRunFlag(-2);
    RunLine("G20 X1");
    EXPECT_EQ(GetQueueRunFlag(), -2);
}

// On a generated level the command is still stored, but the state stays at 1 and no record is
// queued: the end of the line leaves out the wait.
TEST_F(ExecuteLineTest, GeneratedLevelQueuesNoWait) {
    FindCommand(WordCode(kG20Line, 1))->handler = DeferringG20;
    g_JobLevel = 2;
    g_LevelKind[2] = motion::kLevelGenerated;
    EXPECT_EQ(RunLine("G20 X1"), 0);
    EXPECT_EQ(DeferredState(), 1);
    EXPECT_TRUE(RecordKinds().empty());
}

}  // namespace
}  // namespace interptest
