// What a job did beside the ring and the card's command channel, as text in card time:
// the plug-in messages the controller sent while it ran (outputs written at once, ports,
// frequency and PWM outputs, the vector laser; the trace's own interrupt messages left
// out), the waits for the operator the trace answered, the card's output lines as they
// changed and the words its serial D/A latched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/cardsim/sim_card.h"

namespace jobtrace {

// The name of a plug-in message number, or "unknown".
const char* PluginMessageName(std::uint32_t message);

class SideTrace {
public:
    // `startPs` the card time the trace counts from; `startOutputs` the output register
    // then, the first line of the text.
    SideTrace(std::int64_t startPs, std::uint32_t startOutputs);

    void Message(std::int64_t timePs, std::uint32_t message, std::uint32_t result);
    void OperatorEnter(std::int64_t timePs);
    // Writes of the output register: a line when the output lines change, not for the
    // byte lane and strobes that carry the card's commands.
    void OutputWrites(const std::vector<cardsim::OutputWrite>& writes);
    void DacWords(const std::vector<cardsim::DacWord>& words);

    // Every event in card time order, one line each; empty when there was none.
    std::string Text() const;

private:
    struct Event {
        std::int64_t timePs;
        std::string text;
    };
    void Add(std::int64_t timePs, const char* kind, const std::string& rest);

    std::int64_t startPs_;
    std::uint32_t outputs_;
    std::vector<Event> events_;
};

}  // namespace jobtrace
