// Plug-in messages, operator answers, output lines and D/A words, in card time.
#include "side_trace.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "driver/driver_messages.h"

namespace jobtrace {
namespace {

// Dividing by this drops the fraction: an event 2,999,999 ps after the start prints as tUs=2.
constexpr std::int64_t kPsPerUs = 1'000'000;
// The output register's lines: ports 4 and 5 in the low half, port 7's outputs and the
// run line in the top byte. The bytes between carry the card's commands.
constexpr std::uint32_t kOutputLineBits = 0xF400FFFFu;

// Pads to eight digits, so register values line up; with the prefix and the terminator that takes
// 11 of the 16 bytes.
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

}  // namespace

// Returns string literals, so the pointer stays valid and the caller frees nothing. A number
// without a case still shows in the trace, since Message prints the number beside the name.
const char* PluginMessageName(std::uint32_t message) {
    switch (message) {
        case kKpSetupDio48H: return "SetupDio48H";
        case kKpSetupDio24H: return "SetupDio24H";
        case kKpStartDemoMode: return "StartDemoMode";
        case kKpSimulateInterrupt: return "SimulateInterrupt";
        case kKpProgramStepTimers: return "ProgramStepTimers";
        case kKpLoadCounter0: return "LoadCounter0";
        case kKpStartFrequencyCounters: return "StartFrequencyCounters";
        case kKpReadFrequencyCounters: return "ReadFrequencyCounters";
        case kKpStartTimerOutput: return "StartTimerOutput";
        case kKpResetCard: return "ResetCard";
        case kKpSendCardCommand: return "SendCardCommand";
        case kKpResetEngineState: return "ResetEngineState";
        case kKpRefreshOutputs: return "RefreshOutputs";
        case kKpWritePort: return "WritePort";
        case kKpReadInputs: return "ReadInputs";
        case kKpShutdownCard: return "ShutdownCard";
        case kKpRasterBuffer0: return "RasterBuffer0";
        case kKpRasterBuffer1: return "RasterBuffer1";
        case kKpFreeRasterBuffers: return "FreeRasterBuffers";
        case kKpPowerTable: return "PowerTable";
        case kKpFreePowerTable: return "FreePowerTable";
        case kKpStartFrequencyOutput: return "StartFrequencyOutput";
        case kKpUpdateFrequencyOutput: return "UpdateFrequencyOutput";
        case kKpStartPwmOutput: return "StartPwmOutput";
        case kKpUpdatePwmOutput: return "UpdatePwmOutput";
        case kKpStartCardInterrupt: return "StartCardInterrupt";
        case kKpVectorLaserOn: return "VectorLaserOn";
        case kKpVectorLaserOff: return "VectorLaserOff";
        default: return "unknown";
    }
}

// Add subtracts startPs_, so it has to be set before the body runs; the first line thus reads
// tUs=0. The whole register is kept in outputs_, as the state the first write is compared with.
SideTrace::SideTrace(std::int64_t startPs, std::uint32_t startOutputs) : startPs_(startPs), outputs_(startOutputs) {
    Add(startPs, "outputs", "lines=" + Hex(startOutputs & kOutputLineBits));
}

// The text carries whole microseconds, but the event keeps its picoseconds, so Text can still
// order two events that print the same tUs.
void SideTrace::Add(std::int64_t timePs, const char* kind, const std::string& rest) {
    std::string line = std::string(kind) + " tUs=" + std::to_string((timePs - startPs_) / kPsPerUs);
    if (!rest.empty()) line += " " + rest;
    events_.push_back({timePs, std::move(line)});
}

void SideTrace::Message(std::int64_t timePs, std::uint32_t message, std::uint32_t result) {
    if (message == kKpSimulateInterrupt) return;  // the trace's own engine steps
    Add(timePs, "message", "n=" + std::to_string(message) + " " + PluginMessageName(message) + " result=" + std::to_string(result));
}

void SideTrace::OperatorEnter(std::int64_t timePs) { Add(timePs, "operator", "enter"); }

void SideTrace::OutputWrites(const std::vector<cardsim::OutputWrite>& writes) {
    for (const cardsim::OutputWrite& write : writes) {
        // Going from 0x00000001 to 0x00120001 changes only bits outside the mask, so no line is
        // added; going on to 0x00120003 changes bit 1 and prints lines=0x00000003. Skipping leaves
        // outputs_ as it was, which is harmless because its masked bits equal the new ones.
        if (((write.value ^ outputs_) & kOutputLineBits) == 0) continue;
        // Kept from one call to the next, so a batch goes on from the last one; writes must
        // therefore come in the order they were made.
        outputs_ = write.value;
        Add(write.timePs, "outputs", "lines=" + Hex(write.value & kOutputLineBits));
    }
}

// Every word gets a line, even one equal to the word before it.
void SideTrace::DacWords(const std::vector<cardsim::DacWord>& words) {
    for (const cardsim::DacWord& word : words) {
        Add(word.timePs, "dac", "code=" + std::to_string(word.code) + " bits=" + Hex(word.bits));
    }
}

std::string SideTrace::Text() const {
    std::vector<Event> ordered = events_;
    // Messages are added as they are sent, output writes and D/A words only when the logs are
    // taken after an advance, so events_ is not in time order. The stable sort keeps events of
    // equal time in the order they were added.
    std::stable_sort(ordered.begin(), ordered.end(), [](const Event& a, const Event& b) { return a.timePs < b.timePs; });
    std::string text;
    for (const Event& event : ordered) text += event.text + '\n';
    return text;
}

}  // namespace jobtrace
