// A whole job's ring run end to end: the controller's record writers and speed planner
// fill the ring while the real plug-in, brought up through the card link on the simulated
// card, consumes it; the test keeps the record bytes at release and at start and every
// tick the card executed.
//
// One thread does everything. The card clock runs by hand; each interrupt the card raises
// is served by one engine step (message 10), and the writers' wait for room advances the
// clock. So the engine runs only while the card clock moves, which makes both captures
// exact: the writer-side copy is taken between engine steps, the engine-side copy from the
// register observer at the engine's first register access after it marked the record
// running, before the record's first tick.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "data/shared/motion_record.h"
#include "platform/cardsim/sim_card.h"

namespace e2etest {

inline constexpr int kAxes = 3;
inline constexpr int kRingRecords = 500;
inline constexpr std::int64_t kTickClock = cardsim::kTickClockHz;
// Highest step rate and acceleration of each axis (steps/s, steps/s²).
inline constexpr std::array<int, kAxes> kAxisMaxRate = {16'000, 12'000, 8'000};
inline constexpr std::array<int, kAxes> kAxisAccel = {200'000, 150'000, 100'000};
// Steps per unit, so that a feed in units per minute meets the rates above.
inline constexpr float kStepsPerUnit = 1000.0f;

using RecordBytes = std::array<std::uint8_t, sizeof(MotionRecord)>;

struct CapturedRecord {
    int index;
    RecordBytes bytes;
};

class RingRunTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Job-thread side. A straight move of signed steps per axis; the leading axis runs at
    // `leadRate` and every other axis at its share, so they arrive together.
    void Move(int moveKind, const std::array<int, kAxes>& steps, int leadRate);
    void Dwell(double seconds);
    // The sync record and the deferral round trip: the run flag set when still 0, the
    // engine driven to the record, the (empty) deferred command done, the run restarted.
    void SyncAndDefer();
    // The end-of-job marker, the run started when the ring never filled, and the engine
    // driven until the run has ended and the card has executed every tick it was sent.
    void EndJob();

    // One slice of card time; every interrupt it raised is served by an engine step.
    void AdvanceCard();
    // AdvanceCard until `done`; false once the card-time budget or the wall-clock
    // watchdog ran out.
    bool DriveUntil(const std::function<bool()>& done);
    // Writer side: copies every record released since the last look, in ring order.
    void CaptureReleased();
    // The ring was cleared at a synchronisation point: both captures start again at its
    // first record.
    void RestartCaptures() { releaseCursor_ = startCursor_ = 1; }

    cardsim::SimCard* card_ = nullptr;
    // Records of the ring; a test of another machine sets its own before SetUp.
    int ringRecords_ = kRingRecords;
    std::vector<CapturedRecord> released_;
    std::vector<CapturedRecord> started_;
    std::vector<cardsim::ExecutedTick> ticks_;
    // The words the card's D/A latched, kept as the card's logs are cleared.
    std::vector<cardsim::DacWord> dacWords_;
    // The card commands the card decoded, kept the same way.
    std::vector<cardsim::DecodedCommand> cardCommands_;
    int syncs_ = 0;

private:
    void SetUpMachine();
    void ObserveRegisterAccess();
    void TakeTickLog();
    static void PauseForRoom();

    int releaseCursor_ = 1;
    int startCursor_ = 1;
    std::int64_t lastLogPs_ = 0;
    std::chrono::steady_clock::time_point watchdog_;
};

}  // namespace e2etest
