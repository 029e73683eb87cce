// L920 in jobs: the bit reads of a region of the card's information memory, the answer
// slot the screen waits for, the card parameters, and the checks of its words.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/settings/settings_motion.h"
#include "interp/state.h"
#include "job_thread_fixture.h"
#include "machine_job_fixture.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "platform/cardsim/sim_card.h"

namespace runnertest {
namespace {

// Runs L920 lines and checks them at three points: the command records released to the queue, the
// commands the simulated card decoded, and the shared memory fields that receive the answer. A
// read of a region becomes one record per bit, and the last record carries a different flag from
// the rest. Further tests cover a card that doesn't acknowledge, words that are refused, and
// simulation. The last test uses the job thread, because it needs a job's end to see the loop
// count restored.
constexpr int kCommandInfoBit = 13;
constexpr int kCommandParameter232 = 14;
constexpr int kCommandLoopParameters = 10;
// The record codes above and the card codes here are separate numberings. A record with code 14
// reaches the card as command 232, and one with code 13 as command 253, so Records() is compared
// with the first set and CardCommands() with the second.
constexpr std::uint8_t kCardParameter232 = 232;
constexpr std::uint8_t kCardInfoRead = 253;

// Run clears the decoded card commands itself, so CardCommands counts only the latest run. The
// tests read Records() in the same way, as the records of the last run alone.
class CardInfoCommandTest : public MachineJobTest {
protected:
    int Run(const std::string& lines) {
        SetQueueRunFlag(0);
        cardCommands_.clear();
        return RunLines(lines);
    }
    // Every released command record: code and its first four arguments.
    std::vector<std::array<std::int32_t, 5>> Records() const {
        std::vector<std::array<std::int32_t, 5>> records;
        for (const e2etest::CapturedRecord& record : released_) {
            const std::uint8_t* bytes = record.bytes.data();
            // Moves, dwells and other kinds are skipped, so an index in the result counts command
            // records only, in the order of their release.
            if (Load(bytes, rec::Kind) != kRecordCommand) continue;
            records.push_back({Load(bytes, rec::CommandCode), Load(bytes, rec::CommandArgs, 0),
                               Load(bytes, rec::CommandArgs, 1), Load(bytes, rec::CommandArgs, 2),
                               Load(bytes, rec::CommandArgs, 3)});
        }
        return records;
    }
    int CardCommands(std::uint8_t code) const {
        int count = 0;
        for (const cardsim::DecodedCommand& command : cardCommands_) count += command.code == code;
        return count;
    }
    // Reads at most the ten characters of the field and stops at the first zero, so a full field
    // without a terminator is handled too.
    static std::string VersionText() {
        std::string text;
        for (int i = 0; i < 10; ++i) {
            const char c = Load(g_SharedMemory, shm::CardVersionText, i);
            if (c == '\0') break;
            text += c;
        }
        return text;
    }
    // Clears all ten characters, so that text found after a run can't be left over from an earlier
    // read.
    static void ForgetVersion() {
        for (int i = 0; i < 10; ++i) Store(g_SharedMemory, shm::CardVersionText, i, '\0');
    }
};

TEST_F(CardInfoCommandTest, TheVersionRegionIsReadBitByBitAndItsSlotMarkedDone) {
    ForgetVersion();
    Store(g_SharedMemory, shm::CardAnswerState, 1, std::uint8_t{1});
    ASSERT_EQ(Run("L920 R1\n"), 0);
    const std::vector<std::array<std::int32_t, 5>> records = Records();
    // Region 1 covers bits 80 to 159, and 80 bits fill the ten characters of the version text.
    ASSERT_EQ(records.size(), 80u);
    for (int i = 0; i < 80; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i][0], kCommandInfoBit);
        EXPECT_EQ(records[i][1], 80 + i);
        // The second argument is the region number combined with a flag: 0x20 | 1 = 0x21 while
        // more bits follow, 0x10 | 1 = 0x11 on the last one.
        EXPECT_EQ(records[i][2], i == 79 ? 0x11 : 0x21);
    }
    EXPECT_EQ(CardCommands(kCardInfoRead), 80);
    EXPECT_EQ(Load(g_SharedMemory, shm::CardAnswerState, 1), 1);
    EXPECT_EQ(VersionText(), "PIC0014Q") << "the card's identity text, for the screen to show";
}

TEST_F(CardInfoCommandTest, ACardThatNeverAnswersLeavesTheSlotUnfinished) {
    ForgetVersion();
    card_->SetFaults(cardsim::kFaultNeverAcknowledge);
    // The job still succeeds and releases all 80 records. The silent card shows only in the slot,
    // which stays 0, and in the empty text.
    ASSERT_EQ(Run("L920 R1\n"), 0);
    card_->SetFaults(0);
    EXPECT_EQ(Records().size(), 80u);
    EXPECT_EQ(Load(g_SharedMemory, shm::CardAnswerState, 1), 0) << "the screen's wait ends in a timeout";
    EXPECT_EQ(VersionText(), "");
}

TEST_F(CardInfoCommandTest, RegionsReadTheirBitsThenTheParameters) {
    struct Case {
        const char* line;
        int region;  // -1 none
        int first, last;
        std::vector<std::array<std::int32_t, 5>> after;  // the records after the reads
    };
    const Case cases[] = {
        {"L920 C2", 2, 160, 191, {{kCommandParameter232, 2, 0, 0, 0}}},
        {"L920 R3 C3", 3, 192, 223, {{kCommandParameter232, 3, 0, 0, 0}}},
        {"L920 R4", 4, 224, 254, {}},
        {"L920 R9", 9, 320, 334, {}},
        {"L920 R14", 14, 400, 406, {}},
        {"L920 R0", 0, 0, 79, {}},
        {"L920 M100", -1, 0, 0, {{kCommandLoopParameters, 0, 100, 50, 0}}},
        {"L920 M100 B96 I7", -1, 0, 0, {{kCommandLoopParameters, 0, 100, 96, 7}}},
        {"L920 M0", -1, 0, 0, {{kCommandLoopParameters, 0, 512, 0, 0}}},
        {"L920 S3", -1, 0, 0, {{kCommandLoopParameters, 3, 0, 0, 0}}},
        {"L920", -1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(Run(std::string(c.line) + "\n"), 0);
        std::vector<std::array<std::int32_t, 5>> records = Records();
        // Both ends are included: region 4 gives 254 - 224 + 1 = 31 reads, flagged 0x24 up to the
        // last, which is 0x14. Cases without a region expect no reads.
        const int reads = c.region < 0 ? 0 : c.last - c.first + 1;
        ASSERT_EQ(records.size(), static_cast<std::size_t>(reads) + c.after.size());
        for (int i = 0; i < reads; ++i) {
            EXPECT_EQ(records[i][1], c.first + i);
            EXPECT_EQ(records[i][2], c.region | (i == reads - 1 ? 0x10 : 0x20));
        }
        // The size check above guarantees at least this many records, so the start iterator stays
        // within the vector.
        const std::vector<std::array<std::int32_t, 5>> after(records.begin() + reads, records.end());
        EXPECT_EQ(after, c.after);
        // Region -1 has no answer slot and must not be used as an index.
        if (c.region >= 0) {
            EXPECT_EQ(Load(g_SharedMemory, shm::CardAnswerState, c.region), 1);
        }
    }
    EXPECT_EQ(CardCommands(kCardParameter232), 0) << "the last case sent none";
    ASSERT_EQ(Run("L920 C2\n"), 0);
    ASSERT_EQ(CardCommands(kCardParameter232), 1);
}

TEST_F(CardInfoCommandTest, BadWordsAreSyntaxErrorsAndQueueNothing) {
    // Several lines sit just past values accepted above: B97 where B96 passes with M100, R15 after
    // R14, and M-1 just below M0. B10 is refused without M, and also beside M0 or M512.
    for (const char* line : {"L920 M100 B97", "L920 M0 B10", "L920 M512 B10", "L920 B10", "L920 I0", "L920 I256",
                             "L920 M-1", "L920 M513", "L920 R15", "L920 C-1", "L920 S0", "L920 M100 B0"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(std::string(line) + "\n"), interp::kErrorSyntax);
        EXPECT_TRUE(Records().empty());
    }
}

TEST_F(CardInfoCommandTest, SimulateReadsNothing) {
    ASSERT_EQ(SimulateLines("L920 R1 S3\n"), 0);
    ASSERT_EQ(SimulateLines("L920 M-1\n"), interp::kErrorSyntax) << "the words are checked all the same";
}

// On the job thread: the engine takes the new loop count, and the job's end puts the
// configured one back.
using CardInfoJobEndTest = JobThreadTest;

TEST_F(CardInfoJobEndTest, TheJobsEndRestoresTheLoopsPerInterrupt) {
    // If the configured count were already 3, neither the change nor its restoration could be told
    // apart from no change at all.
    ASSERT_NE(g_LoopsPerInterrupt, 3);
    WriteFile("MAIN.TAP", "L920 S3\nG1 X1 F600\n");
    bool seen = false;
    // The value is sampled at each pause while the job runs. Once true, seen stays true, so later
    // pauses that read the restored count don't undo it.
    atPause_ = [&seen] {
        seen = seen || LockedLoad(g_SharedMemory, shm::LoopsPerInterrupt) == 3;
        return false;
    };
    ASSERT_TRUE(RunOnThread("MAIN.TAP"));
    EXPECT_TRUE(seen) << "the engine ran the job's end with three loops";
    EXPECT_EQ(LockedLoad(g_SharedMemory, shm::LoopsPerInterrupt), g_LoopsPerInterrupt);
}

}  // namespace
}  // namespace runnertest
