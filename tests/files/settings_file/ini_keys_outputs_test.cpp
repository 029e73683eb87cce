// Output and input keys of the I/O image, enable and signal inputs, virtual inputs, the
// M11 group, the automatic output and the timer output.
#include <vector>

#include "data/settings/settings_motion.h"
#include "ini_keys_fixture.h"

namespace {

TEST_F(IniKeysTest, AuxOutFillsTheOutputSlot) {
    // Output 5 goes to slot 4, and its bit is kept as a mask: B2 becomes 1 shifted left by 2,
    // which is 4. With O1 the active-low mask holds the same bit. X0 and W1 are stored as 1 and 2,
    // one above the letter's value.
    ASSERT_TRUE(Run("AUXOUT=C5 P4 B2 T2 O1 R1 S0 E1 X0 W1"));
    AppDriverSharedMemory* block = Block();
    EXPECT_EQ(Load(block, shm::OutputCount), 5);
    EXPECT_EQ(Load(block, shm::OutputPort, 4), 4);
    EXPECT_EQ(Load(block, shm::OutputBit, 4), 4u);
    EXPECT_EQ(Load(block, shm::OutputActiveLow, 4), 4u);
    EXPECT_EQ(Load(block, shm::OutputKind, 4), 2);
    EXPECT_EQ(Load(block, shm::PulseOutputsPresent), 1);
    EXPECT_EQ(Load(block, shm::RestartState, 4), 1);
    EXPECT_EQ(Load(block, shm::StartupState, 4), 0);
    EXPECT_EQ(Load(block, shm::ExitState, 4), 1);
    EXPECT_EQ(Load(block, shm::OutputJobEndMode, 4), 1);
    EXPECT_EQ(Load(block, shm::OutputPauseMode, 4), 2);
    // A lower output keeps the count; a flag other than 0 or 1 leaves the flag.
    Store(block, shm::ExitState, 1, -1);
    // Slot 1 was given -1 beforehand, a value no flag letter can store, so an ignored E2 can be
    // told from one stored as 0 or 1.
    ASSERT_TRUE(Run("AUXOUT=C2 P5 B7 E2"));
    EXPECT_EQ(Load(block, shm::OutputCount), 5);
    EXPECT_EQ(Load(block, shm::OutputBit, 1), 0x80u);
    EXPECT_EQ(Load(block, shm::ExitState, 1), -1);
    EXPECT_EQ(Load(block, shm::OutputKind, 1), 0);  // T not given
}

TEST_F(IniKeysTest, AuxOutPulseKindsNeedACardPort) {
    // Port 1 cannot carry pulse kind 2, so the kind falls back to 1 and the line reports an error.
    EXPECT_FALSE(Run("AUXOUT=C5 P1 B2 T2"));
    EXPECT_EQ(Load(Block(), shm::OutputKind, 4), 1);
    EXPECT_EQ(Load(Block(), shm::PulseOutputsPresent), 0);
    EXPECT_EQ(Load(Block(), shm::OutputPort, 4), 1);  // the rest of the line stands
    // Kind 3 is accepted on port 7 but does not raise the pulse flag, as kind 2 did in the test
    // before.
    EXPECT_TRUE(Run("AUXOUT=C6 P7 B5 T3"));
    EXPECT_EQ(Load(Block(), shm::OutputKind, 5), 3);
    EXPECT_EQ(Load(Block(), shm::PulseOutputsPresent), 0);
    // An unknown kind is quietly stored as 1; unlike the pulse kind on a wrong port, it is no
    // error.
    EXPECT_TRUE(Run("AUXOUT=C7 P5 B0 T9"));
    EXPECT_EQ(Load(Block(), shm::OutputKind, 6), 1);
}

// Output numbers index 128 slots, ports 16; port 6 and the low four bits of port 7 are
// the card's command lines, one of them its run line.
TEST_F(IniKeysTest, AuxOutOutsideTheImageOrOnTheCardLinesStoresNothing) {
    // The rows run through output numbers outside 1 to 128, ports outside 0 to 15, bit 8, the
    // card's own lines, and then a missing or empty letter. C, P and B are all required.
    for (const char* line :
         {"AUXOUT=C200 P1 B0", "AUXOUT=C0 P1 B0", "AUXOUT=C129 P1 B0", "AUXOUT=C5 P16 B0",
          "AUXOUT=C5 P-1 B0", "AUXOUT=C5 P4 B8", "AUXOUT=C5 P6 B0", "AUXOUT=C5 P7 B2",
          "AUXOUT=C5 P7 B3", "AUXOUT=C5 P4", "AUXOUT=P4 B1", "AUXOUT=C5 B1 P"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Load(Block(), shm::OutputCount), 0) << line;
        // The whole image is searched, because a bad number could have written to any slot. ASSERT
        // ends the test at the first hit instead of reporting up to 128 of them.
        for (int output = 0; output < app::kIoOutputCount; ++output) {
            ASSERT_EQ(Load(Block(), shm::OutputBit, output), 0u) << line;
        }
    }
    StartClean();
    // Both edges at once: 128 is the last output, and bit 4 is the first of port 7 above the
    // card's four lines, giving the mask 0x10.
    EXPECT_TRUE(Run("AUXOUT=C128 P7 B4 T2"));
    EXPECT_EQ(Load(Block(), shm::OutputCount), 128);
    EXPECT_EQ(Load(Block(), shm::OutputBit, 127), 0x10u);
}

TEST_F(IniKeysTest, AuxInFillsTheInputSlotAndItsEntries) {
    // One line feeds three tables: the input image, an enable entry through F1 and a signal entry
    // through L201. Both entries carry the zero-based number, 9 for C10. D5000 is held at 2000.
    ASSERT_TRUE(Run("AUXIN=P0 B3 C10 D5000 O1 F1 M\"Door open\" A\"XY\" I0 L201"));
    AppDriverSharedMemory* block = Block();
    EXPECT_EQ(Load(block, shm::InputCount), 10);
    EXPECT_EQ(Load(block, shm::InputPort, 9), 0);
    EXPECT_EQ(Load(block, shm::InputBit, 9), 8u);
    EXPECT_EQ(Load(block, shm::InputIdlePattern, 9), 8u);
    EXPECT_EQ(Load(block, shm::DebounceLimit, 9), 2000u);
    // ASSERT stops here when no entry was added, so the checks below do not read an unused one.
    ASSERT_EQ(g_EnableEntryCount, 1);
    EXPECT_EQ(g_EnableEntries[0].inputNumber, 9);
    EXPECT_STREQ(g_EnableEntries[0].label, "DOOR OPEN");
    EXPECT_STREQ(g_EnableEntries[0].axes, "XY");
    EXPECT_EQ(g_EnableEntries[0].kind, 1);
    EXPECT_EQ(g_EnableEntries[0].active, 0);
    ASSERT_EQ(g_SignalEntryCount, 1);
    EXPECT_EQ(g_SignalEntries[0].functionCode, 201);
    EXPECT_EQ(g_SignalEntries[0].flag, 0);
    // T stands for F; a function code registers a signal entry with flag 1.
    ASSERT_TRUE(Run("AUXIN=P2 B0 C3 T110 D0"));
    EXPECT_EQ(Load(block, shm::InputCount), 10);
    EXPECT_EQ(Load(block, shm::DebounceLimit, 2), 1u);
    EXPECT_EQ(Load(block, shm::InputIdlePattern, 2), 0u);
    ASSERT_EQ(g_SignalEntryCount, 2);
    EXPECT_EQ(g_SignalEntries[1].functionCode, 110);
    EXPECT_EQ(g_SignalEntries[1].flag, 1);
    EXPECT_EQ(g_SignalEntries[1].active, 1);
}

TEST_F(IniKeysTest, AuxInOutsideTheImageStoresNothing) {
    // Ports end at 15, bits at 7 and inputs at 64, and P, B and C are all required. The fifth line
    // also has F1: its entry may not be added before the rest of the line has been checked.
    for (const char* line : {"AUXIN=P16 B0 C1", "AUXIN=P0 B8 C1", "AUXIN=P0 B0 C65",
                             "AUXIN=P0 B0 C0", "AUXIN=B0 C1 F1", "AUXIN=P0 C1"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(Load(Block(), shm::InputCount), 0) << line;
        EXPECT_EQ(g_EnableEntryCount + g_SignalEntryCount, 0) << line;
    }
}

TEST_F(IniKeysTest, AuxInRefusedByAFullTableLeavesTheInputUnset) {
    // Fills the enable table to its last place; AddEnableEntry returns 0 for each entry it takes.
    for (int entry = 0; entry < app::kInputEntryCount; ++entry) {
        ASSERT_EQ(AddEnableEntry(0, "", "", 1, 1, 0), 0);
    }
    // The input itself is valid, but F2 finds no room for its entry. The image must then stay
    // untouched, so that no input is set up without the enable entry it was meant to have.
    EXPECT_FALSE(Run("AUXIN=P1 B1 C2 F2"));
    EXPECT_EQ(Load(Block(), shm::InputCount), 0);
    EXPECT_EQ(Load(Block(), shm::InputBit, 1), 0u);
}

TEST_F(IniKeysTest, EnableAndSignalInputs) {
    // L201 adds a signal entry on the same input, so one line gives two entries. With no T the
    // kind is 1, and with no M the label is made from the entry's number; it is not upper-cased
    // because it does not come from the line.
    ASSERT_TRUE(Run("ENAB=C4 L201"));
    ASSERT_EQ(g_EnableEntryCount, 1);
    EXPECT_EQ(g_EnableEntries[0].inputNumber, 3);
    EXPECT_EQ(g_EnableEntries[0].kind, 1);
    EXPECT_EQ(g_EnableEntries[0].active, 1);
    EXPECT_STREQ(g_EnableEntries[0].label, "Enable 1");
    ASSERT_EQ(g_SignalEntryCount, 1);
    EXPECT_EQ(g_SignalEntries[0].inputNumber, 3);
    EXPECT_EQ(g_SignalEntries[0].functionCode, 201);
    ASSERT_TRUE(Run("ENAB=C5 T4 B1 I0"));
    EXPECT_EQ(g_EnableEntries[1].kind, 4);
    EXPECT_EQ(g_EnableEntries[1].option, 1);
    EXPECT_EQ(g_EnableEntries[1].active, 0);
    // Kinds run from 1 to 4 and inputs from 1 to 64. The last number is far below the int range
    // and must not turn into a valid input when converted.
    for (const char* line : {"ENAB=C4 T5", "ENAB=C4 T0", "ENAB=T1", "ENAB=C65", "ENAB=C0",
                             "ENAB=C-5555555511"}) {
        EXPECT_FALSE(Run(line)) << line;
    }
    // Still the two entries from before: a refused line adds none.
    EXPECT_EQ(g_EnableEntryCount, 2);
    ASSERT_TRUE(Run("SIGNAL=C7 T101 M\"Pause\""));
    EXPECT_EQ(g_SignalEntries[1].inputNumber, 6);
    EXPECT_EQ(g_SignalEntries[1].flag, 1);
    EXPECT_STREQ(g_SignalEntries[1].label, "PAUSE");
    // SIGNAL needs both the input and the function code, unlike ENAB, where the input alone is
    // enough.
    for (const char* line : {"SIGNAL=C7", "SIGNAL=T101", "SIGNAL=C65 T101", "SIGNAL=C-5555555511 T101"}) {
        EXPECT_FALSE(Run(line)) << line;
    }
    EXPECT_EQ(g_SignalEntryCount, 2);
}

TEST_F(IniKeysTest, VirtualInputsNeedBothLettersAndAnInputNumber) {
    ASSERT_TRUE(Run("VIRTIN=C1 I1"));
    ASSERT_TRUE(Run("VIRTINPUT=C64 I2"));  // VIRTIN without its '=' is enough
    EXPECT_EQ(g_VirtualInputModes[0], 1);
    EXPECT_EQ(g_VirtualInputModes[63], 2);
    // Inputs count from 1 to 64, and one letter without the other is refused. VIRTIN=C2 therefore
    // leaves mode 1 at the 0 checked below.
    for (const char* line : {"VIRTIN=C2", "VIRTIN=I1", "VIRTIN=C0 I1", "VIRTIN=C65 I1"}) {
        EXPECT_FALSE(Run(line)) << line;
    }
    EXPECT_EQ(g_VirtualInputModes[1], 0);
}

TEST_F(IniKeysTest, DrillBankSetsTheOutputGroup) {
    // The start is stored as written, not lowered by one as the slot numbers of AUXOUT are.
    ASSERT_TRUE(Run("DRILLBANK=C3 N4"));
    EXPECT_EQ(Load(Block(), shm::OutputGroupStart), 3);
    EXPECT_EQ(Load(Block(), shm::OutputGroupCount), 4);
    // A letter left out keeps its earlier value, so the group still starts at 3.
    ASSERT_TRUE(Run("DRILLBANK=N2"));
    EXPECT_EQ(Load(Block(), shm::OutputGroupStart), 3);
}

TEST_F(IniKeysTest, AutoAuxTakesFallbacksForAbsentLetters) {
    // S sets the on delay; the off delay has no letter here and gets 0.25.
    ASSERT_TRUE(Run("AUTOAUX=C12 I1 S0.5 K1"));
    EXPECT_EQ(g_AutoAux.output, 12);
    EXPECT_EQ(g_AutoAux.enabled, 1);
    EXPECT_FLOAT_EQ(g_AutoAux.onDelay, 0.5f);
    EXPECT_FLOAT_EQ(g_AutoAux.offDelay, 0.25f);
    EXPECT_EQ(g_AutoAux.fileJobsOnly, 1);
    EXPECT_EQ(g_AutoAux.whileJogging, 1);
    EXPECT_EQ(g_AutoAux.verticalMoves, 0);
}

TEST_F(IniKeysTest, AutoAuxThatFailsSwitchesNoOutput) {
    // Most lines hold a usable letter beside the bad or missing one, such as S2 or C5. None of it
    // may stay: the on delay is back at 0.25 and the output at 0, so a half-read line cannot
    // switch anything.
    for (const char* line : {"AUTOAUX=C129 I1 S2", "AUTOAUX=C-1 I1", "AUTOAUX=I1 S2",
                             "AUTOAUX=C5 I2 S2"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        EXPECT_EQ(g_AutoAux.output, 0) << line;
        EXPECT_EQ(g_AutoAux.enabled, 0) << line;
        EXPECT_FLOAT_EQ(g_AutoAux.onDelay, 0.25f) << line;
        EXPECT_EQ(g_AutoAux.fileJobsOnly, 1) << line;
    }
}

TEST_F(IniKeysTest, AuxOutVelIsAFractionOfTheFeed) {
    // The percentage is divided by 100 and held between 0 and 1. Values outside that are accepted,
    // not reported.
    const std::vector<std::pair<const char*, float>> cases = {
        {"AUXOUTVEL=50", 0.5f}, {"AUXOUTVEL=150", 1.0f}, {"AUXOUTVEL=-5", 0.0f}};
    for (const auto& [line, fraction] : cases) {
        EXPECT_TRUE(Run(line)) << line;
        EXPECT_FLOAT_EQ(g_AuxPerFeed, fraction) << line;
    }
}

TEST_F(IniKeysTest, PumpContConfiguresTheTimerOutput) {
    // Some letters are not stored as given: A0 becomes 1 and I120 becomes 0, while B, which is
    // absent, gets 1000. The line is still accepted.
    ASSERT_TRUE(Run("PUMPCONT=T3 L10 H500 A0 I120 R50"));
    EXPECT_EQ(g_FeedTimer.enabled, 1);
    EXPECT_EQ(g_FeedTimer.mode, 3);
    EXPECT_FLOAT_EQ(g_FeedTimer.l, 10.0f);
    EXPECT_FLOAT_EQ(g_FeedTimer.h, 500.0f);
    EXPECT_EQ(g_FeedTimer.a, 1);
    EXPECT_EQ(g_FeedTimer.b, 1000);
    EXPECT_EQ(g_FeedTimer.i, 0.0f);
    EXPECT_FLOAT_EQ(g_FeedTimer.r, 50.0f);
    EXPECT_EQ(Load(Block(), shm::TimerClockMode), 3);
    EXPECT_EQ(Load(Block(), shm::FeedTimerEnabled), 1);
    StartClean();
    // Without H the high feed is 1000; the last line of the next test depends on that default.
    ASSERT_TRUE(Run("PUMPCONT=T1"));
    EXPECT_EQ(g_FeedTimer.modeOne, 1);
    EXPECT_FLOAT_EQ(g_FeedTimer.h, 1000.0f);
    EXPECT_EQ(g_FeedTimer.b, 0);  // A and B belong to mode 3
}

// Equal low and high feeds leave no range to interpolate the timer over.
TEST_F(IniKeysTest, PumpContWithABadModeOrEqualFeedsIsOff) {
    // T is required and must be 0 to 3. The last line gives no H, so its L1000 meets the default
    // high feed of 1000 and the range is empty.
    for (const char* line : {"PUMPCONT=L5", "PUMPCONT=T4", "PUMPCONT=T-1", "PUMPCONT=T2 L300 H300",
                             "PUMPCONT=T0 L1000"}) {
        StartClean();
        EXPECT_FALSE(Run(line)) << line;
        // A mode of -1 marks the timer as off, since 0 is itself a mode.
        EXPECT_EQ(g_FeedTimer.mode, -1) << line;
        EXPECT_EQ(g_FeedTimer.enabled, 0) << line;
        EXPECT_EQ(Load(Block(), shm::FeedTimerEnabled), 0) << line;
    }
}

}  // namespace
