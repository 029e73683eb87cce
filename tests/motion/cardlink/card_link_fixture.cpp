// The card link fixture's set-up and take-down.
#include "card_link_fixture.h"

#include <cstdlib>
#include <utility>

#include "data/settings/settings_motion.h"
#include "data/settings/settings_startup.h"
#include "motion/cardlink/dio_boards.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"

namespace cardlinktest {

// Puts the global state of the link, motion, boards and settings back to a known start, then
// offers the bring-up steps and recorders that the tests share. StartClean runs before each test
// and between table rows; it resets the link before the toolkit, whose reset fails while a device
// is open. It then installs a trace that appends every plug-in message to sent_, which TakeSent
// and TakeMessages drain. RegisterRecorder gathers register accesses under a mutex.
void CardLinkTest::StartClean() {
    unsetenv(cardsim::kSimCardVariable);
    sent_.clear();
    ResetCardLinkState();
    ResetMotionState();
    ResetDioBoards();
    ResetStartupSettings();
    g_Dio48Ports[0] = g_Dio48Ports[1] = motion::kNoDioPattern;
    g_Dio24Port = motion::kNoDioPattern;
    ASSERT_EQ(cardkit::ResetToolkit(), kKpStatusOk);
    cardkit::OpenOptions options;
    options.pluginFolder = MORVEX_BIN_DIR;
    options.cardClockByHand = true;
    g_DriverLink.SetToolkitOptions(options);
    g_DriverLink.SetMessageTrace(
        [this](uint32_t message, uint32_t result) { sent_.push_back({message, result}); });
}

void CardLinkTest::TearDown() {
    ResetCardLinkState();
    ResetMotionState();
    ResetDioBoards();
    EXPECT_EQ(cardkit::ResetToolkit(), kKpStatusOk) << "a device was left open";
    unsetenv(cardsim::kSimCardVariable);
}

void CardLinkTest::FitSimCard() { setenv(cardsim::kSimCardVariable, "1", 1); }

void CardLinkTest::BringUpToBuffers(bool demo, int ringRecords) {
    // Only a failed open stops here; running without a card is accepted.
    ASSERT_NE(g_DriverLink.Open(demo), motion::kOpenFailed);
    ASSERT_EQ(g_DriverLink.CheckVersion(), 1);
    g_MotionQueueLength = ringRecords;
    ASSERT_EQ(g_DriverLink.AllocSharedMemory(), 1);
    ASSERT_EQ(g_DriverLink.AllocMotionQueue(), 1);
    Store(g_SharedMemory, shm::DemoMode, demo ? 1 : 0);
    Store(g_SharedMemory, shm::MotionQueueLength, ringRecords);
}

// The exchange hands the list over and leaves an empty one behind, so each call starts a new
// record.
std::vector<SentMessage> CardLinkTest::TakeSent() { return std::exchange(sent_, {}); }

std::vector<uint32_t> CardLinkTest::TakeMessages() {
    std::vector<uint32_t> numbers;
    for (const SentMessage& sent : TakeSent()) {
        numbers.push_back(sent.message);
    }
    return numbers;
}

RegisterRecorder::RegisterRecorder(cardkit::Device* device) : device_(device) {
    cardkit::SetRegisterObserver(device_, [this](const cardkit::RegisterAccess& access) {
        std::lock_guard lock(mutex_);
        accesses_.push_back(access);
    });
}

// The observer holds a pointer to this recorder, so it is removed before the members go. The
// recorder has to end while its device is still open.
RegisterRecorder::~RegisterRecorder() { cardkit::SetRegisterObserver(device_, nullptr); }

std::vector<cardkit::RegisterAccess> RegisterRecorder::Writes() const {
    std::lock_guard lock(mutex_);
    std::vector<cardkit::RegisterAccess> writes;
    for (const cardkit::RegisterAccess& access : accesses_) {
        if (access.write) {
            writes.push_back(access);
        }
    }
    return writes;
}

}  // namespace cardlinktest
