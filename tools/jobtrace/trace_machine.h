// The controller and the simulated card a trace runs on: bring-up through the card link
// with the real plug-in, the program folder's settings and macros, and the clock stepped
// by hand. The same machine as the tests' corpus rig: three axes on step lines 0 to 2, a
// 500-record ring, a card that is there (not demo mode) and soft limits open, because
// the jobs carry no work offsets for the machine's table.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"

namespace jobtrace {

class TraceMachine {
public:
    TraceMachine() = default;
    ~TraceMachine();
    TraceMachine(const TraceMachine&) = delete;
    TraceMachine& operator=(const TraceMachine&) = delete;

    // Copies the program folder's files and `extraFiles` into a fresh temporary folder
    // and brings the machine up there; an empty text when it stands, else what failed.
    std::string BringUp(const std::string& machineFolder, const std::vector<std::string>& extraFiles,
                        const std::string& pluginFolder);
    // One interrupt's worth of card time; every interrupt it raised is served by an
    // engine step. A writer waiting for room in the ring advances the card this way too.
    void AdvanceOneInterrupt();
    // Called after every advance, wherever it came from, so the card's logs can be taken
    // before they fill.
    void AfterAdvance(std::function<void()> call) { afterAdvance_ = std::move(call); }

    const std::string& Folder() const { return folder_; }
    cardsim::SimCard* Card() const { return card_; }

private:
    std::string folder_;
    cardsim::SimCard* card_ = nullptr;
    bool up_ = false;
    std::function<void()> afterAdvance_;
};

}  // namespace jobtrace
