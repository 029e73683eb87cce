// A clean card link for each test: the toolkit reset, the plug-in loaded from the build's
// output folder with the card clock run by hand, and every plug-in message recorded.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "motion/cardlink/card_link.h"
#include "platform/cardkit/cardkit.h"
#include "platform/cardsim/sim_card.h"

namespace cardlinktest {

struct SentMessage {
    uint32_t message;
    uint32_t result;
};

class CardLinkTest : public ::testing::Test {
protected:
    void SetUp() override { StartClean(); }
    void TearDown() override;

    // Everything closed and reset, as at the test's start; also for a table's rows.
    void StartClean();

    // Makes the toolkit's scan find the simulated card.
    static void FitSimCard();
    // Opens the link (`demo` wanted) and brings it up to the shared buffers with
    // `ringRecords` records, as start-up does; the block carries the demo flag after.
    void BringUpToBuffers(bool demo, int ringRecords = 64);

    // Message numbers sent since the last call; the record starts again.
    std::vector<uint32_t> TakeMessages();
    std::vector<SentMessage> TakeSent();

private:
    std::vector<SentMessage> sent_;
};

// The register accesses that cross the toolkit on the link's device, in order, from
// whichever thread makes them.
class RegisterRecorder {
public:
    explicit RegisterRecorder(cardkit::Device* device);
    ~RegisterRecorder();
    std::vector<cardkit::RegisterAccess> Writes() const;

private:
    cardkit::Device* device_;
    mutable std::mutex mutex_;
    std::vector<cardkit::RegisterAccess> accesses_;
};

}  // namespace cardlinktest
