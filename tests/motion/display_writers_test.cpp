// What the display writers decide: which records a preview pass keeps, the change
// filters, program lines, string bounds and the whole-display refreshes.
#include <functional>
#include <string>

#include "data/settings/current_tools.h"
#include "data/state/machine_busy.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_workmodes.h"
#include "interp/motion_codes.h"
#include "interp/state.h"
#include "motion/display/display_reader.h"
#include "motion/display/display_writers.h"
#include "motion/feed_rate.h"
#include "tests/motion/display_fixture.h"

namespace {

// The opcodes of every record from position 0 up to the write position.
std::vector<int> WrittenOpcodes() {
    std::vector<int> opcodes;
    DecodedDisplayRecord record;
    // The loop has no step of its own: each decode returns where the next record begins. It
    // expects records laid end to end from position 0, and an empty ring gives an empty list.
    for (int position = 0; position < DisplayWritePosition();) {
        position = DecodeDisplayRecord(position, GetAxisCount(), record);
        opcodes.push_back(record.opcode);
    }
    return opcodes;
}

// Leaves no room at all: the writer stands one byte behind the reader.
void FillRing() {
    g_DisplayWritePos = 100;
    g_DisplayReadPos = 101;
}

// `write` is held as a function so that it runs after the case's setup, with preview mode already
// on.
struct PreviewCase {
    const char* name;
    std::function<void()> write;
    bool always;
};

TEST_F(DisplayTest, PreviewPassWritesOnlyTheAlwaysRecords) {
    const std::vector<PreviewCase> cases = {
        {"motion code", [] { WriteDisplayMotionCode(710010); }, false},
        {"axis speed", [] { WriteDisplayAxisSpeed(0, 0, 5.0f, true); }, false},
        {"indicator", [] { WriteDisplayIndicator('Z'); }, false},
        {"inverse time", [] { WriteDisplayInverseTime(1); }, false},
        {"spindle speed", [] { WriteDisplaySpindleSpeed(); }, false},
        {"axis states", [] { WriteDisplayAxisStates(); }, false},
        {"local offsets", [] { WriteDisplayLocalOffsets(); }, false},
        {"work offsets", [] { WriteDisplayWorkOffsets(); }, false},
        {"work mode", [] { WriteDisplayWorkMode(0); }, false},
        {"scale flags", [] { WriteDisplayScaleFlags(); }, false},
        {"tool marker", [] { WriteDisplayToolMarker(); }, false},
        {"laser power", [] { WriteDisplayLaserPower(10.0f); }, false},
        {"laser state", [] { WriteDisplayLaserState(1); }, false},
        {"torch height", [] { WriteDisplayThcState(1); }, false},
        {"card query", [] { WriteDisplayCardQuery(1); }, false},
        {"wait for enter", [] { WriteDisplayWaitEnter(); }, false},
        {"running file", [] { WriteDisplayRunningFile("A"); }, false},
        {"scan output", [] { WriteDisplayScanOutput(); }, false},
        {"program line", [] { WriteDisplayLine("G0", 0, false, 1); }, false},
        {"view image", [] { WriteDisplayViewImage("A", 1); }, false},
        {"view row", [] { WriteDisplayViewRow(1); }, false},
        {"view start", [] { WriteDisplayViewStart(1, 0); }, true},
        {"view refresh", [] { WriteDisplayViewRefresh(0, 5); }, true},
        {"view refresh count", [] { WriteDisplayViewRefreshCount(0); }, true},
        {"view finish", [] { WriteDisplayViewFinish(4, 0); }, true},
        {"view rebuild", [] { WriteDisplayViewRebuild(); }, true},
        {"progress", [] { WriteDisplayProgress(17); }, true},
        {"skip to line", [] { WriteDisplaySkipToLine(9); }, true},
        {"skipped", [] { WriteDisplaySkipped(3); }, true},
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilding the fixture for each row puts the write position back to 0. Otherwise the
        // first record written would make the check below true for every later row.
        TearDown();
        SetUp();
        // These settings turn on what some writers depend on, so a row that expects nothing is
        // silent because of the preview pass and not because its feature is off.
        Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
        g_GraphicsEnabled = 1;
        g_DisplayPause = [] { g_ViewHandshake = 0; };
        g_SpindleSpeed = 100;
        g_PreviewMode = 4;
        c.write();
        EXPECT_EQ(DisplayWritePosition() > 0, c.always);
    }
}

// Eleven calls leave seven records. The repeated code, speed, spindle and progress values are
// dropped. Axis 0 at 20 is still written for mode 0 after mode 1, because each mode remembers its
// own value, and the last speed call repeats a known value but is forced. Mode 0 gives opcode 4
// and mode 1 gives opcode 5.
TEST_F(DisplayTest, ChangeFiltersWriteOnlyNewValuesUnlessForced) {
    WriteDisplayMotionCode(710010);
    WriteDisplayMotionCode(710010);
    WriteDisplayMotionCode(710000);
    WriteDisplayAxisSpeed(0, 1, 20.0f, false);
    WriteDisplayAxisSpeed(0, 1, 20.0f, false);
    WriteDisplayAxisSpeed(0, 0, 20.0f, false);
    WriteDisplayAxisSpeed(0, 1, 20.0f, true);
    g_SpindleSpeed = 500;
    WriteDisplaySpindleSpeed();
    WriteDisplaySpindleSpeed();
    WriteDisplayProgress(40);
    WriteDisplayProgress(40);
    EXPECT_EQ(WrittenOpcodes(), (std::vector<int>{2, 2, 5, 4, 5, 42, 65}));
}

TEST_F(DisplayTest, SpeedOfMinusOneTakesTheStoredFeedOfThatMode) {
    g_StoredAxisFeed[motion::kFeedNormal][2] = 1.5f;
    WriteDisplayAxisSpeed(2, 1, -1.0f, false);
    // The record is the opcode, the axis and the raw float bits: 1.5 has sign 0, exponent 127 and
    // a fraction of one half, which is 0x3FC00000.
    EXPECT_EQ(Written(), Join({{5, 2}, IntBytes(0x3FC00000)}));
}

// A change filter may remember a value only once its record is in the ring. If the dropped calls
// had updated the filters, the same three calls below would count as repeats and write nothing.
TEST_F(DisplayTest, DroppedRecordIsSentAgainOnceThereIsRoom) {
    FillRing();
    WriteDisplayMotionCode(710010);
    WriteDisplayAxisSpeed(1, 0, 3.0f, false);
    WriteDisplayProgress(8);
    EXPECT_EQ(DisplayWritePosition(), 100);

    // Equal positions mean an empty ring, and 0 is where WrittenOpcodes starts reading.
    g_DisplayWritePos = 0;
    g_DisplayReadPos = 0;
    WriteDisplayMotionCode(710010);
    WriteDisplayAxisSpeed(1, 0, 3.0f, false);
    WriteDisplayProgress(8);
    EXPECT_EQ(WrittenOpcodes(), (std::vector<int>{2, 4, 65}));
}

// The speeds are forced, so the change filter cannot be what keeps them out. One check at the end
// is enough, since a single accepted call would move the position off 0.
TEST_F(DisplayTest, OutOfRangeArgumentsWriteNothing) {
    for (char code : {'\\', ']', '6', '9', '<'}) WriteDisplayIndicator(code);
    WriteDisplayAxisSpeed(8, 0, 1.0f, true);
    WriteDisplayAxisSpeed(-1, 0, 1.0f, true);
    WriteDisplayAxisSpeed(0, 3, 1.0f, true);
    WriteDisplayWorkMode(7);
    WriteDisplayWorkMode(-1);
    EXPECT_EQ(DisplayWritePosition(), 0);
}

struct LineCase {
    const char* name;
    std::string text;
    int kind;
    bool showEmpty;
    int lineTextOn;
    Bytes expected;
};

TEST_F(DisplayTest, ProgramLinesCarryTextOnlyWhenThereIsSomeToShow) {
    const Bytes number = Join({{250}, IntBytes(3)});
    // Opcode 250 carries the line number alone; with text the opcode is 251 plus the kind, so kind
    // 2 gives 253. Trailing blanks are cut, and a blank line that must be shown becomes one space.
    // Turning line text off wins over showing empty lines. The last row gives its length
    // explicitly, or the literal would already end at its NUL.
    const std::vector<LineCase> cases = {
        {"empty", "", 0, false, 1, number},
        {"empty shown", "", 0, true, 1, Join({{251}, IntBytes(3), {' ', 0}})},
        {"blanks", "   ", 0, false, 1, number},
        {"blanks shown", "   ", 2, true, 1, Join({{253}, IntBytes(3), {' ', 0}})},
        {"trailing blanks", "G1 X2 ", 0, false, 1, Join({{251}, IntBytes(3), {'G', '1', ' ', 'X', '2', 0}})},
        {"text off", "G1", 1, false, 0, number},
        {"empty shown, text off", "", 0, true, 0, number},
        {"text up to its NUL", std::string("A\0B", 3), 0, false, 1, Join({{251}, IntBytes(3), {'A', 0}})},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        g_LineTextOn = c.lineTextOn;
        WriteDisplayLine(c.text, c.kind, c.showEmpty, 3);
        EXPECT_EQ(Written(), c.expected);
    }
}

TEST_F(DisplayTest, StringsAreCutAtTheirBound) {
    const std::string longest(kDisplayStringMax, 'N');
    // `kept` is the number of characters that survive: a name of exactly the maximum length stays
    // whole, and one three characters longer loses those three.
    const struct {
        std::string name;
        std::size_t kept;
    } cases[] = {{"", 0}, {"A", 1}, {longest, longest.size()}, {longest + "XYZ", longest.size()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.size());
        TearDown();
        SetUp();
        WriteDisplayRunningFile(c.name);
        const Bytes kept(c.name.begin(), c.name.begin() + c.kept);
        EXPECT_EQ(Written(), Join({{85}, kept, {0}}));

        DecodedDisplayRecord record;
        // The decoder must stop exactly at the write position, or the reader would take the next
        // record from the wrong byte.
        EXPECT_EQ(DecodeDisplayRecord(0, 4, record), DisplayWritePosition());
        EXPECT_EQ(record.text, c.name.substr(0, c.kept));
    }
}

TEST_F(DisplayTest, WriteDisplayAllForcesTheSpeedsAndPublishes) {
    SetAxes(1);
    g_MotionMode = interp::kCodeG0;
    const std::vector<int> modeGroup = {12, 9, 11, 12, 11, 12, 12};
    std::vector<int> first = modeGroup;
    first.insert(first.end(), {2, 4, 5, 7, 8, 70});
    // The ring is not emptied between the calls, so the second list starts with the first. Its new
    // part has no opcode 2, because the motion code is unchanged and stays filtered, while the
    // forced speeds 4 and 5 appear again.
    std::vector<int> second = first;
    second.insert(second.end(), modeGroup.begin(), modeGroup.end());
    second.insert(second.end(), {4, 5, 7, 8, 70});

    WriteDisplayAll();
    EXPECT_EQ(WrittenOpcodes(), first);
    EXPECT_EQ(Published(), DisplayWritePosition());
    WriteDisplayAll();
    EXPECT_EQ(WrittenOpcodes(), second);
    EXPECT_EQ(Published(), DisplayWritePosition());
}

TEST_F(DisplayTest, WriteDisplayAllShowsTheLoadedToolsAndTheLaserState) {
    SetAxes(1);
    g_ToolChanger2Present = 1;
    g_CurrentTool[1] = 5;
    Store(g_SharedMemory, shm::VectorLaserEnabled, 1);
    WriteDisplayAll();
    const std::vector<int> opcodes = WrittenOpcodes();
    ASSERT_GE(opcodes.size(), 2u);
    EXPECT_EQ(std::vector<int>(opcodes.end() - 2, opcodes.end()), (std::vector<int>{31, 41}));
    const Bytes all = Written();
    // Both closing records are one opcode and a four-byte value, so together they fill the last
    // ten bytes: tool 5, then laser state 0.
    EXPECT_EQ(Bytes(all.end() - 10, all.end()), Join({{31}, IntBytes(5), {41}, IntBytes(0)}));
}

TEST_F(DisplayTest, WriteDisplayAllViewRebuildsAndPublishesOnlyWhenIdle) {
    const struct {
        const char* name;
        int queueRunFlag;
        int graphics;
        bool rebuilt;
        bool published;
    } cases[] = {
        {"idle, drawing on", 0, 1, true, true},
        {"idle, drawing off", 0, 0, false, true},
        {"busy", 1, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        SetAxes(1);
        g_MotionMode = interp::kCodeG0;
        Store(g_SharedMemory, shm::QueueRunFlag, c.queueRunFlag);
        g_GraphicsEnabled = c.graphics;
        WriteDisplayAllView();
        const std::vector<int> opcodes = WrittenOpcodes();
        // Reading the last opcode needs at least one record, so even the busy case relies on the
        // refresh writing something. What that case lacks is the closing 64 and the publishing.
        EXPECT_EQ(opcodes.back() == 64, c.rebuilt);
        EXPECT_EQ(Published() == DisplayWritePosition(), c.published);
    }
}

}  // namespace
