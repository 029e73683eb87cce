// The controller and the simulated card a trace runs on: the program folder's machine,
// brought up by the controller's own start-up (settings, macros, output masks, soft
// limits, axis letters, CNC.POS and SPOS.POS), on the simulated card in place of demo
// mode, its clock stepped by hand and its interrupts served on the calling thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"
#include "platform/recording_services.h"

namespace jobtrace {

class TraceMachine {
public:
    TraceMachine() = default;
    ~TraceMachine();
    TraceMachine(const TraceMachine&) = delete;
    TraceMachine& operator=(const TraceMachine&) = delete;

    // Copies the program folder's files and `extraFiles` into a fresh temporary program
    // folder and starts the controller there; an empty text when it stands, else what
    // failed (with the boxes start-up showed).
    std::string BringUp(const std::string& machineFolder, const std::vector<std::string>& extraFiles,
                        const std::string& pluginFolder);
    // One interrupt's worth of card time; every interrupt it raised is served by an
    // engine step. A writer waiting for room in the ring advances the card this way too.
    void AdvanceOneInterrupt();
    // Called after every advance, wherever it came from, so the card's logs can be taken
    // before they fill.
    void AfterAdvance(std::function<void()> call) { afterAdvance_ = std::move(call); }
    // The temporary folders stay after the take-down, for what the job wrote there.
    void KeepFolder() { keep_ = true; }

    // The program folder the controller runs in.
    const std::string& Folder() const { return folder_; }
    cardsim::SimCard* Card() const { return card_; }
    // The step lines whose drives count forward with the direction line high.
    std::uint8_t DirectionInversion() const { return directionInversion_; }

private:
    std::string root_;    // the temporary folder: the program folder, registry and runtime folders
    std::string folder_;  // the program folder
    std::string startFolder_;
    cardsim::SimCard* card_ = nullptr;
    std::uint8_t directionInversion_ = 0;
    bool up_ = false;
    bool keep_ = false;
    platform::RecordingOperatorPrompt prompt_;
    std::function<void()> afterAdvance_;
};

}  // namespace jobtrace
