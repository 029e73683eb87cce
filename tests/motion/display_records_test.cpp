// Every record of the display table, worked out by hand byte for byte, against what its
// writer puts into the ring.
#include <cstdio>
#include <functional>
#include <string>

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_outputs.h"
#include "data/settings/settings_workmodes.h"
#include "motion/display/display_writers.h"
#include "tests/motion/display_fixture.h"

namespace {

// IEEE single bits of the floats used below.
constexpr std::uint32_t kOnePointFive = 0x3FC00000;
// Sign bit set and exponent field 128, so -1.0 times 2 to the power 1.
constexpr std::uint32_t kMinusTwo = 0xC0000000;
// Exponent field 133 gives 64, and the fraction makes 1.5625: 64 * 1.5625 = 100. Fifty below has
// the same fraction with 32.
constexpr std::uint32_t kHundred = 0x42C80000;
constexpr std::uint32_t kQuarter = 0x3E800000;
constexpr std::uint32_t kFifty = 0x42480000;
constexpr std::uint32_t kNine = 0x41100000;

// Texts lie in the ring with a closing NUL and no length, so an empty text still takes one byte.
Bytes Text(const std::string& s) {
    Bytes bytes(s.begin(), s.end());
    bytes.push_back(0);
    return bytes;
}

// Setup changes the state on a fresh fixture, then write puts the record or group of records into
// the ring from position 0. Expected holds every byte up to the write position.
struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<void()> write;
    Bytes expected;
};

void NoSetup() {}

// The path view answers at once: every pause of a waiting writer is a paint.
void PathViewPaints() {
    // The view start writer puts nothing into the ring while path drawing is off. Clearing the
    // handshake in the pause ends the wait at its first tick.
    g_GraphicsEnabled = 1;
    g_DisplayPause = [] { g_ViewHandshake = 0; };
}

// What the shared display position was while a synchronous writer waited.
int publishedDuringWait = -1;

void VectorLaser() { Store(g_SharedMemory, shm::VectorLaserEnabled, 1); }

// Some rows pin what the writers change on the way: view start turns 5 into 1, progress -1 becomes
// four 0xFF bytes, a line loses its trailing blanks, and line kind 7 is written as opcode 254.
// Ints are little-endian, so 12000 is 0x2EE0 with E0 first.
std::vector<Case> Cases() {
    return {
        {"motion code", NoSetup, [] { WriteDisplayMotionCode(710010); }, Join({{2}, Text("G01")})},
        {"rapid speed", NoSetup, [] { WriteDisplayAxisSpeed(1, 0, 100.0f, false); },
         Join({{4, 1}, IntBytes(kHundred)})},
        {"feed speed", NoSetup, [] { WriteDisplayAxisSpeed(0, 1, 1.5f, false); },
         Join({{5, 0}, IntBytes(kOnePointFive)})},
        {"arc speed", NoSetup, [] { WriteDisplayAxisSpeed(2, 2, 0.25f, false); },
         Join({{6, 2}, IntBytes(kQuarter)})},
        {"axis states",
         [] {
             // Only two of the four letters may appear, as the axis count limits the records. Each
             // has the axis index and its letter as ints and a state byte, and opcode 8 closes the
             // group.
             Store(g_SharedMemory, shm::AxisCount, 2);
             std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "XYZW");
         },
         [] { WriteDisplayAxisStates(); },
         Join({{7}, IntBytes(0), IntBytes('X'), {0}, {7}, IntBytes(1), IntBytes('Y'), {0}, {8}})},
        {"local offsets of present axes",
         [] {
             // Axis 1 is absent, so its offset of 9.0 must not appear, while axis 2 is written
             // although its offset is 0. The closing flag is 1 here and 0 in the work mode group,
             // where the local offsets are all 0.
             Store(g_SharedMemory, shm::AxisCount, 3);
             Store(g_SharedMemory, shm::AxisPresent, 1, 0);
             g_LocalOffset[0] = 1.5f;
             g_LocalOffset[1] = 9.0f;
         },
         [] { WriteDisplayLocalOffsets(); },
         Join({{9, 0}, IntBytes(kOnePointFive), {9, 2}, IntBytes(0), {11}, {12, '\\', 1}})},
        {"work offsets from the third axis on",
         [] {
             // An offset on the first axis must not show up in the expected bytes, which begin
             // with axis 2.
             g_WorkOffset[0] = 9.0f;
             g_WorkOffset[3] = -2.0f;
         },
         [] { WriteDisplayWorkOffsets(); },
         Join({{10, 2}, IntBytes(0), {10, 3}, IntBytes(kMinusTwo), {11}, {12, '+'}})},
        {"work mode group",
         [] {
             // The indicator is the character '6' plus the mode, so mode 2 gives '8'. The first
             // two work offsets travel inside that record. With two axes there is no third one, so
             // the second opcode 11 follows without any opcode 10 record.
             Store(g_SharedMemory, shm::AxisCount, 2);
             g_WorkOffset[0] = 1.5f;
             g_WorkOffset[1] = -2.0f;
             // This mode comes back as the last indicator of the group.
             g_DistanceMode = '[';
         },
         [] { WriteDisplayWorkMode(2); },
         Join({{12, '8'}, IntBytes(kOnePointFive), IntBytes(kMinusTwo), IntBytes(2),
               {9, 0}, IntBytes(0), {9, 1}, IntBytes(0), {11}, {12, '\\', 0},
               {11}, {12, '1'}, {12, '['}})},
        {"distance mode indicator", NoSetup, [] { WriteDisplayIndicator('Z'); }, {12, 'Z'}},
        {"inverse time indicator", NoSetup, [] { WriteDisplayInverseTime(1); }, {12, ']', 1}},
        {"tool marker", NoSetup, [] { WriteDisplayToolMarker(); }, {13}},
        {"tools of both changers",
         [] {
             // With both changers present each tool gets its own record. In the next case only the
             // first is present, and tool 12 is left out.
             g_ToolChanger1Present = 1;
             g_ToolChanger2Present = 1;
         },
         [] { WriteDisplayTools(3, 12); }, Join({{30}, IntBytes(3), {31}, IntBytes(12)})},
        {"tool of the first changer only", [] { g_ToolChanger1Present = 1; },
         [] { WriteDisplayTools(3, 12); }, Join({{30}, IntBytes(3)})},
        {"laser power", VectorLaser, [] { WriteDisplayLaserPower(50.0f); },
         Join({{40}, IntBytes(kFifty)})},
        {"laser state", VectorLaser, [] { WriteDisplayLaserState(1); }, Join({{41}, IntBytes(1)})},
        {"spindle speed", [] { g_SpindleSpeed = 12000; }, [] { WriteDisplaySpindleSpeed(); },
         Join({{42}, IntBytes(0x2EE0)})},
        {"view image",
         [] {
             // The laser switch and the answering view are both set up here. The int follows the
             // NUL of the name, so its place depends on the name's length: 1 + 6 + 4 = 11 bytes.
             VectorLaser();
             PathViewPaints();
         },
         [] { WriteDisplayViewImage("A.BMP", 2); }, Join({{50}, Text("A.BMP"), IntBytes(2)})},
        {"view row", VectorLaser, [] { WriteDisplayViewRow(300); }, Join({{51}, IntBytes(300)})},
        {"view start", PathViewPaints, [] { WriteDisplayViewStart(5, 1); },
         Join({{60}, IntBytes(1), IntBytes(1)})},
        {"view refresh", NoSetup, [] { WriteDisplayViewRefresh(1, 7); }, Join({{61}, IntBytes(7)})},
        {"view refresh count", NoSetup, [] { WriteDisplayViewRefreshCount(1); },
         Join({{62}, IntBytes(1)})},
        {"view finish", NoSetup, [] { WriteDisplayViewFinish(4, 1); },
         Join({{63}, IntBytes(4), IntBytes(1)})},
        {"view rebuild", NoSetup, [] { WriteDisplayViewRebuild(); }, {64}},
        {"progress", NoSetup, [] { WriteDisplayProgress(-1); }, Join({{65}, IntBytes(0xFFFFFFFF)})},
        {"scale flags", [] { g_ScaleCentre[1] = 9.0f; }, [] { WriteDisplayScaleFlags(); },
         Join({{70}, IntBytes(0), IntBytes(1), IntBytes(0), IntBytes(0)})},
        {"torch height state", NoSetup, [] { WriteDisplayThcState(1); }, Join({{80}, IntBytes(1)})},
        {"torch height flag", NoSetup, [] { WriteDisplayThcFlag(0); }, Join({{81}, IntBytes(0)})},
        {"laser height state", NoSetup, [] { WriteDisplayLhcState(2); }, Join({{82}, IntBytes(2)})},
        {"laser height flag", NoSetup, [] { WriteDisplayLhcFlag(1); }, Join({{83}, IntBytes(1)})},
        {"wait for enter", NoSetup, [] { WriteDisplayWaitEnter(); }, {84}},
        {"running file", NoSetup, [] { WriteDisplayRunningFile("JOB.TAP"); },
         Join({{85}, Text("JOB.TAP")})},
        {"returning file", NoSetup, [] { WriteDisplayReturningFile("MAIN"); },
         Join({{86}, Text("MAIN")})},
        {"skip to line", NoSetup, [] { WriteDisplaySkipToLine(1000); },
         Join({{87}, IntBytes(0x3E8)})},
        {"skipped", NoSetup, [] { WriteDisplaySkipped(2); }, Join({{88}, IntBytes(2)})},
        {"scan output", NoSetup, [] { WriteDisplayScanOutput(); }, {89}},
        {"card query", NoSetup, [] { WriteDisplayCardQuery(14); }, Join({{100}, IntBytes(14)})},
        {"line by number", NoSetup, [] { WriteDisplayLine("", 0, false, 12); },
         Join({{250}, IntBytes(12)})},
        {"line with text", NoSetup, [] { WriteDisplayLine("G1 X1  ", 0, false, 5); },
         Join({{251}, IntBytes(5), Text("G1 X1")})},
        {"red line", NoSetup, [] { WriteDisplayLine("M30", 1, false, 6); },
         Join({{252}, IntBytes(6), Text("M30")})},
        {"blue line", NoSetup, [] { WriteDisplayLine("(NOTE)", 2, false, 7); },
         Join({{253}, IntBytes(7), Text("(NOTE)")})},
        {"kind 3 line", NoSetup, [] { WriteDisplayLine("X", 7, false, 8); },
         Join({{254}, IntBytes(8), Text("X")})},
    };
}

// Comparing the whole written run also catches extra, missing or reordered records in a group, not
// just wrong fields.
TEST_F(DisplayTest, EveryRecordMatchesTheTableByteForByte) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Starting over puts the write position back to 0, where Written begins, and keeps one
        // case's switches out of the next.
        TearDown();
        SetUp();
        // Must follow SetUp, which would overwrite the axis count and presence set here.
        c.setup();
        c.write();
        EXPECT_EQ(Written(), c.expected);
    }
}

// The screen reads only up to the published position, so a writer that waited before publishing
// would wait for a paint of a record nobody can see.
TEST_F(DisplayTest, SynchronousRecordIsPublishedBeforeTheWait) {
    PathViewPaints();
    publishedDuringWait = -1;
    // Replaces the pause that PathViewPaints installed, while its path drawing switch stays on.
    // The position is read before the handshake is cleared, thus still during the wait.
    g_DisplayPause = [] {
        publishedDuringWait = Load(g_SharedMemory, shm::DisplayPosition);
        g_ViewHandshake = 0;
    };
    WriteDisplayViewStart(0, 0);
    // One opcode byte and two ints make 9. A value of -1 would mean that the writer never paused.
    EXPECT_EQ(publishedDuringWait, 9);
    EXPECT_EQ(g_ViewHandshake.load(), 0);
}

}  // namespace
