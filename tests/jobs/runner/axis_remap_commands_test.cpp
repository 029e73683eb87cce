// Axis letter remapping, slave axes and the limit debounce count in jobs: L11, L12, L13
// and L901 through the runner onto the engine on the simulated card.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "data/state/run_state.h"
#include "interp/state.h"
#include "machine_job_fixture.h"
#include "motion/display/display_queue.h"
#include "motion/display/display_reader.h"
#include "jobs/job_runner.h"
#include "motion/levels/sub_files.h"
#include "motion/move_transform.h"
#include "motion/restart_remap_texts.h"

namespace runnertest {
namespace {

// Runs short jobs that remap axis letters, slave one axis to another or set the limit debounce
// count, then compares the map table, the fields shared with the engine, the card's step lines and
// the display records with values worked out by hand. What a line sets stays in force for the next
// run of lines in the same test, so a second run can show its release. The fixture therefore
// resets the mapping around each test, and allocates the display queue before a job has anything
// to write to it.
constexpr std::uint8_t kAxisStateRecord = 7;

class AxisRemapCommandsTest : public MachineJobTest {
protected:
    // With axis n owning direction bit n, a mask can be read off directly: X alone is 0b001, X
    // with Z slaved to it 0b101. The early return is needed because a fatal failure in the base
    // set-up ends only that function, not this one.
    void SetUp() override {
        MachineJobTest::SetUp();
        if (HasFatalFailure()) return;
        ResetAxisMapping();
        AllocDisplayQueue();
        ASSERT_NE(g_DisplayBuffer, nullptr);
        // Each axis's configured direction line is its own.
        for (int axis = 0; axis < e2etest::kAxes; ++axis) Store(g_SharedMemory, shm::AxisDirMaskBase, axis, 1 << axis);
    }
    // The table test replaces the axis letters, so XYZ, padded to eight characters, goes back
    // before the mapping is reset, the same order that test uses.
    void TearDown() override {
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%-8s", "XYZ");
        ResetAxisMapping();
        FreeDisplayQueue();
        MachineJobTest::TearDown();
    }

    // Runs `lines` and returns the axis state records it wrote: slot, letter, mapped flag.
    std::vector<std::array<int, 3>> RunAndReadAxisStates(const std::string& lines, int& error) {
        // Taken before the run, so that records written earlier are not decoded again.
        int position = DisplayWritePosition();
        error = RunLines(lines);
        std::vector<std::array<int, 3>> states;
        // Every record is decoded, wanted or not, because each call returns the position of the
        // next one; the walk ends when it meets the write position.
        while (position != DisplayWritePosition()) {
            DecodedDisplayRecord record;
            position = DecodeDisplayRecord(position, e2etest::kAxes, record);
            if (record.opcode == kAxisStateRecord) states.push_back({record.ints[0], record.ints[1], record.flag});
        }
        return states;
    }

    static std::array<std::int32_t, 3> Engine() { return {EngineSteps(0), EngineSteps(1), EngineSteps(2)}; }
    static std::array<int, 4> MapTable() {
        return {g_AxisMapTable[0], g_AxisMapTable[1], g_AxisMapTable[2], g_AxisMapTable[3]};
    }
    static std::int32_t Shared(auto field, int axis) { return Load(g_SharedMemory, field, axis); }
};

// The letter at place n of L11 names the word that drives slot n. With YX, slot 0 listens to Y and
// slot 1 to X, so X10 Y20 sends 20000 steps to slot 0 and 10000 to slot 1.
TEST_F(AxisRemapCommandsTest, L11YXSwapsTheFirstTwoAxesOnTheCardAndOnTheDisplay) {
    int error = -1;
    const auto states = RunAndReadAxisStates("L11 YX\nG0 X10 Y20\n", error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Engine(), (std::array<std::int32_t, 3>{20000, 10000, 0}));
    EXPECT_EQ(LinePosition(0), 20000);
    EXPECT_EQ(LinePosition(1), 10000);
    EXPECT_EQ(states, (std::vector<std::array<int, 3>>{{0, 'Y', 1}, {1, 'X', 1}, {2, 'Z', 0}}));
    // L11 alone ends the remap.
    const auto cleared = RunAndReadAxisStates("L11\nG0 X1 Y2\n", error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(Engine(), (std::array<std::int32_t, 3>{1000, 2000, 0}));
    EXPECT_EQ(cleared, (std::vector<std::array<int, 3>>{{0, 'X', 0}, {1, 'Y', 0}, {2, 'Z', 0}}));
}

// An entry holds the configured slot of the letter shown there, and -1 means not remapped: ZXY
// gives 2, 0, 1. L11 fills from slot 0 and L12 from slot 2, so L12 WZ on XYZW gives 3, 2 in the
// last two places. A run that names the letters already there, or none the machine has, leaves the
// table empty and the map inactive; the digit in 1ZXY is passed over.
TEST_F(AxisRemapCommandsTest, RemapTablesFollowTheLetterRun) {
    const struct {
        const char* letters;  // the machine's axis letters
        const char* line;
        std::array<int, 4> table;
        int active;
        const char* shown;
    } cases[] = {
        {"XYZ     ", "L11 YX", {1, 0, -1, -1}, 1, "YXZ"},
        {"XYZ     ", "L11 XY", {-1, -1, -1, -1}, 0, "XYZ"},
        {"XYZ     ", "L11", {-1, -1, -1, -1}, 0, "XYZ"},
        {"XYZ     ", "L12", {-1, -1, -1, -1}, 0, "XYZ"},
        {"XYZ     ", "L11 ZZ", {2, 2, -1, -1}, 1, "ZZZ"},
        {"XYZ     ", "L11 1ZXY", {2, 0, 1, -1}, 1, "ZXY"},
        {"XYZ     ", "L11 QR", {-1, -1, -1, -1}, 0, "XYZ"},
        {"XYZW    ", "L12 WZ", {-1, -1, 3, 2}, 1, "XYWZ"},
        {"XYZW    ", "L12 ZW", {-1, -1, -1, -1}, 0, "XYZW"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.letters) + c.line);
        std::snprintf(g_AxisLetters, sizeof g_AxisLetters, "%s", c.letters);
        ResetAxisMapping();
        // Set beforehand, so that the cases expecting 0 prove that the line itself clears the
        // flag.
        g_AxisMapActive = 1;
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        EXPECT_EQ(MapTable(), c.table);
        EXPECT_EQ(g_AxisMapActive, c.active);
        // Only as many characters as the case lists are compared, so whatever follows them does
        // not matter.
        EXPECT_EQ(std::string(g_AxisLettersShown, std::strlen(c.shown)), c.shown);
    }
}

// The first letter is the master and the second its slave: X records slot 2 as its slave, Z
// records slot 0 as its master and stops being an axis of its own. X's direction mask becomes its
// own bit 0 plus Z's bit 2. L13 alone has to undo all of this.
TEST_F(AxisRemapCommandsTest, L13SlavesThroughTheEngineAndReleasesAfterItsDwell) {
    ASSERT_EQ(RunLines("L13 XZ\n"), 0);
    EXPECT_EQ(Shared(shm::MasterSlave, 0), 2);
    EXPECT_EQ(Shared(shm::SlaveMaster, 2), 0);
    EXPECT_EQ(Shared(shm::SlaveOpposite, 0), 1);
    EXPECT_EQ(Shared(shm::AxisPresent, 2), 0);
    EXPECT_EQ(Shared(shm::AxisDirMask, 0), 0b101);
    EXPECT_EQ(g_AxisLettersShown[2], 'X');
    // Z words move nothing; every X step is also given to Z's line, X's direction with it.
    ASSERT_EQ(RunLines("G0 Z5\nG1 X10 F600\nG1 X4\n"), 0);
    EXPECT_EQ(LinePosition(0), 4000);
    EXPECT_EQ(LinePosition(2), 4000);

    ASSERT_EQ(RunLines("L13\nG1 X6 Z1\n"), 0);
    EXPECT_EQ(Shared(shm::MasterSlave, 0), -1);
    EXPECT_EQ(Shared(shm::SlaveMaster, 2), -1);
    EXPECT_EQ(Shared(shm::AxisPresent, 2), 1);
    EXPECT_EQ(Shared(shm::AxisDirMask, 0), 0b001);
    EXPECT_EQ(g_AxisLettersShown[2], 'Z');
    EXPECT_EQ(LinePosition(0), 6000);
    // Z followed X to 4, so the wait before L13 took 4 as Z's position; Z1 is 3 back.
    EXPECT_EQ(LinePosition(2), 1000);
    EXPECT_EQ(EngineSteps(2), 1000);
}

// The relation is 1 when the invert bits of X (bit 0) and Z (bit 2) agree and -1 when just one is
// set: 0b101 inverts both lines and still gives 1.
TEST_F(AxisRemapCommandsTest, SlaveDirectionRelationFollowsTheInvertedLines) {
    const struct {
        std::int32_t invertMask;
        int relation;
    } cases[] = {{0, 1}, {0b101, 1}, {0b001, -1}, {0b100, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invertMask);
        Store(g_SharedMemory, shm::DirInvertMask, c.invertMask);
        // The bare L13 frees the pair of the previous case, so that each relation is worked out
        // afresh from the mask stored just before.
        ASSERT_EQ(RunLines("L13\nL13 XZ\n"), 0);
        EXPECT_EQ(Shared(shm::SlaveOpposite, 0), c.relation);
    }
    Store(g_SharedMemory, shm::DirInvertMask, 0);
}

// An axis paired with itself is taken out without any master or slave being recorded, so its move
// gives no steps. After the release the same X1 travels the full 1000 steps, so the planner did
// not count the dropped move as done.
TEST_F(AxisRemapCommandsTest, L13WithTheSameLetterTwiceLeavesTheAxisOffUntilReleased) {
    ASSERT_EQ(RunLines("L13 XX\nG1 X1 F600\n"), 0);
    EXPECT_EQ(Shared(shm::AxisPresent, 0), 0);
    EXPECT_EQ(Shared(shm::SlaveMaster, 0), -1);
    EXPECT_EQ(Shared(shm::MasterSlave, 0), -1);
    EXPECT_EQ(EngineSteps(0), 0);
    ASSERT_EQ(RunLines("L13\nG1 X1 F600\n"), 0);
    EXPECT_EQ(EngineSteps(0), 1000);
}

// L13 takes two letters or none. XZY starts with a valid pair, yet the checks over all axes show
// that nothing of it was applied before the error.
TEST_F(AxisRemapCommandsTest, L13WithOneOrThreeLettersIsASyntaxError) {
    for (const char* line : {"L13 X", "L13 XYZ", "L13 XZY"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(RunLines(std::string(line) + "\n"), interp::kErrorSyntax);
        for (int axis = 0; axis < e2etest::kAxes; ++axis) {
            EXPECT_EQ(Shared(shm::MasterSlave, axis), -1);
            EXPECT_EQ(Shared(shm::SlaveMaster, axis), -1);
            EXPECT_EQ(Shared(shm::AxisPresent, axis), 1);
        }
    }
}

// A simulated run leaves the map and the slave fields at their released values and only notes the
// letters behind each command, even the lone Z of L12.
TEST_F(AxisRemapCommandsTest, SimulateChangesNothingAndKeepsTheTextsForARestart) {
    EXPECT_EQ(SimulateLines("L11 YX\nL12 Z\nL13 XZ\nG0 X1\n"), 0);
    EXPECT_EQ(MapTable(), (std::array<int, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(g_AxisMapActive, 0);
    EXPECT_EQ(Shared(shm::MasterSlave, 0), -1);
    EXPECT_EQ(Shared(shm::AxisPresent, 2), 1);
    EXPECT_STREQ(g_RestartRemapText[motion::kRemapTextL11], "YX");
    EXPECT_STREQ(g_RestartRemapText[motion::kRemapTextL12], "Z");
    EXPECT_STREQ(g_RestartRemapText[motion::kRemapTextL13], "XZ");
}

// The count drops its fraction and is held between 1 and 30: 2.7 gives 2, 0.5 and -3 give 1, 45
// gives 30. Without D the stored default, 7 here, applies. Debouncing is switched on only for a
// count above 1.
TEST_F(AxisRemapCommandsTest, L901SetsTheEnginesDebounceCountOfEveryAxis) {
    Store(g_SharedMemory, shm::LimitDebounceDefault, 7);
    const struct {
        const char* line;
        std::int32_t count;
    } cases[] = {{"L901 D0", 1}, {"L901 D45", 30}, {"L901 D2.7", 2}, {"L901", 7},
                 {"L901 D-3", 1}, {"L901 D0.5", 1}, {"L901 D30", 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(RunLines(std::string(c.line) + "\n"), 0);
        for (int axis = 0; axis < e2etest::kAxes; ++axis) EXPECT_EQ(Shared(shm::LimitDebounce, axis), c.count);
        EXPECT_EQ(Load(g_SharedMemory, shm::LimitDebounceOn), c.count > 1 ? 1 : 0);
    }
}

}  // namespace
}  // namespace runnertest
