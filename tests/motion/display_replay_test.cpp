// The toolkit-free replay: at most 500 records a call, nothing while no record runs, line
// records to the shown line and the message list, other records to the screen's sink.
#include <vector>

#include "data/texts/app_object.h"
#include "data/texts/message_queue.h"
#include "data/texts/messages.h"
#include "data/settings/settings_runtime.h"
#include "motion/display/display_replay.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"
#include "tests/motion/message_lines.h"

namespace {

// Keeps just the opcodes in order of arrival, enough to tell which records were passed on and
// which the replay kept to itself.
class RecordingSink final : public DisplayReplaySink {
public:
    void OnDisplayRecord(const DecodedDisplayRecord& record) override { opcodes.push_back(record.opcode); }
    std::vector<int> opcodes;
};

class DisplayReplayTest : public DisplayTest {
protected:
    // The message queue and the shown values are global, so they are cleared before each test.
    // Line texts are switched on for the tests of the message list.
    void SetUp() override {
        DisplayTest::SetUp();
        LoadDefaultMessages(GetApp());
        g_MessageQueue.Clear();
        ResetDisplayReplay();
        g_LineTextOn = 1;
    }
    void TearDown() override {
        g_MessageQueue.Clear();
        DisplayTest::TearDown();
    }
};

// Three calls take 500, 500 and 200 records. Lines are numbered from 1, so the shown line equals
// the count replayed so far.
TEST_F(DisplayReplayTest, ABurstIsReplayedFiveHundredRecordsACall) {
    for (int line = 1; line <= 1200; ++line) WriteDisplayLine("", 0, false, line);
    PublishDisplayPosition();
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 500);
    EXPECT_EQ(g_ShownLine.load(), 500);
    EXPECT_FALSE(DisplayReplayCaughtUp());
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 500);
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 200);
    EXPECT_EQ(g_ShownLine.load(), 1200);
    EXPECT_TRUE(DisplayReplayCaughtUp());
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 0);
}

// A published -1 hides the record already in the ring, and the replay still counts as caught up,
// so a caller waiting for that is not held up.
TEST_F(DisplayReplayTest, NothingIsReplayedWhileNoRecordRuns) {
    WriteDisplayLine("", 0, false, 7);
    Store(g_SharedMemory, shm::DisplayPosition, -1);
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 0);
    EXPECT_EQ(g_ShownLine.load(), 0);
    EXPECT_TRUE(DisplayReplayCaughtUp());
}

TEST_F(DisplayReplayTest, LineTextsGoToTheMessageListInTheirColour) {
    WriteDisplayLine("G1 X1", 0, false, 3);   // black
    WriteDisplayLine("BAD", 1, false, 4);     // red
    WriteDisplayLine("NOTE", 2, false, 5);    // blue
    WriteDisplayLine("", 0, false, 6);        // the number only
    PublishDisplayPosition();
    EXPECT_EQ(ReplayDisplayRecords(nullptr), 4);
    EXPECT_EQ(g_ShownLine.load(), 6);
    const std::vector<CCmdDisplayMsg> lines = DrainMessageLines();
    // Four records were replayed but only three carry a text. The fourth changes the shown line to
    // 6 and adds no message.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, "G1 X1");
    EXPECT_EQ(lines[0].colour, 0u);
    EXPECT_EQ(lines[1].text, "BAD");
    EXPECT_EQ(lines[1].colour, static_cast<uint32_t>(app::kColourRed));
    EXPECT_EQ(lines[2].text, "NOTE");
    EXPECT_EQ(lines[2].colour, static_cast<uint32_t>(app::kColourBlue));
}

TEST_F(DisplayReplayTest, OtherRecordsReachTheSinkAndUnknownOpcodesOnlyTheirByte) {
    // The raw byte has no writer of its own, so its space is reserved by hand before it is put.
    ASSERT_TRUE(ReserveDisplaySpace(1));
    PutDisplayByte(199);
    WriteDisplayAxisSpeed(1, 1, 30.0f, false);
    WriteDisplayLine("", 0, false, 9);
    PublishDisplayPosition();
    RecordingSink sink;
    // All three records count towards the result, though the sink gets only the axis speed. Had
    // opcode 199 consumed more than its byte, the two records after it would be misread.
    EXPECT_EQ(ReplayDisplayRecords(&sink), 3);
    EXPECT_EQ(sink.opcodes, (std::vector<int>{5}));
    EXPECT_EQ(g_ShownLine.load(), 9);
}

TEST_F(DisplayReplayTest, WorkModeAndOffsetsShownAreNotedAndStillReachTheSink) {
    EXPECT_EQ(g_ShownWorkMode.load(), -1) << "nothing shown yet";
    // Four different values, so that swapped axes would be noticed, and all exact in binary, so
    // that they can be compared for equality.
    const float offsets[] = {1.5f, -2.0f, 3.25f, 4.0f};
    for (int axis = 0; axis < 4; ++axis) g_WorkOffset[axis] = offsets[axis];
    g_WorkMode = 3;
    WriteDisplayWorkMode(3);
    PublishDisplayPosition();
    RecordingSink sink;
    // One work mode change writes a group of records, so the replay runs until a call finds none
    // left.
    while (ReplayDisplayRecords(&sink) > 0) {
    }
    EXPECT_EQ(g_ShownWorkMode.load(), 3);
    for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(g_ShownWorkOffset[axis].load(), offsets[axis]) << axis;
    EXPECT_FALSE(sink.opcodes.empty());
    // The group opens with the indicator, here '6' + 3 = '9', ahead of the local offsets.
    EXPECT_EQ(sink.opcodes.front(), 12) << "the work mode indicator reaches the screen";
    g_WorkMode = 0;
    for (int axis = 0; axis < 4; ++axis) g_WorkOffset[axis] = 0.0f;
}

}  // namespace
