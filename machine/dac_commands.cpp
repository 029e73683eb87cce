// L51 over the D/A output.
#include "machine/dac_commands.h"

#include "data/settings/settings_outputs.h"
#include "data/state/run_state.h"
#include "devices/serial_analog_module.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/dac_maps.h"
#include "machine/deferred_stage.h"
#include "machine/spindle_output.h"
#include "motion/cardlink/card_buffer_drain.h"
#include "motion/display/display_queue.h"
#include "motion/record_writers.h"

namespace {

constexpr int kErrorIllegalValue = 15;
constexpr int kErrorOutOfRange = 33;
constexpr int kErrorDacNotEnabled = 45;
constexpr float kPercent = 100.0f;

// In the order of the letters "VPS" that the parse stage reads, so a letter is also its slot in
// g_CommandValues.
enum Letter { kVolts, kPercentOfScale, kSpeed, kLetters };

// False for NaN too, since both comparisons then fail.
bool Within(float value, float lowest, float highest) { return value >= lowest && value <= highest; }

// The card D/A has no negative output: its codes start at 0 volts.
bool InRange(int letter, float value) {
    const bool card = g_DacType == app::kDacCard;
    switch (letter) {
        case kVolts: return Within(value, card ? 0.0f : -g_DacFullScale, g_DacFullScale);
        case kPercentOfScale: return Within(value, card ? 0.0f : -kPercent, kPercent);
        default: return Within(value, 0.0f, g_SpindleMaxSpeed);
    }
}

// The only letter given, or -1 with the error set.
int GivenLetter() {
    int letter = -1;
    for (int slot = 0; slot < kLetters; ++slot) {
        if (!Given(g_CommandValues[slot])) continue;
        if (letter >= 0) {
            g_LineError = kErrorIllegalValue;
            return -1;
        }
        letter = slot;
    }
    if (letter < 0) g_LineError = interp::kErrorParameterNotSpecified;
    return letter;
}

// P and S scale linearly to volts: with a full scale of 10, P50 gives 5, and S6000 of a top speed
// of 24000 gives 2.5.
float DacValue(int letter, float value) {
    switch (letter) {
        case kVolts: return value;
        case kPercentOfScale: return value / kPercent * g_DacFullScale;
        default: return value / g_SpindleMaxSpeed * g_DacFullScale;
    }
}

}  // namespace

void CmdL51(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        // Tested before the line can be deferred, so a job without a configured D/A fails at once
        // instead of after the wait.
        if (g_DacConfigured == 0) {
            g_LineError = kErrorDacNotEnabled;
            return;
        }
        if (!ParseStageDue(text, "l51$") || ParseArguments(text, "VPS") == nullptr) return;
        StoreArgumentValues(kLetters);
        const int letter = GivenLetter();
        if (letter < 0) return;
        if (!InRange(letter, g_CommandValues[letter])) {
            g_LineError = kErrorOutOfRange;
        }
        return;
    }
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    // The letter is worked out again from the stored values, because the parse stage does not keep
    // it.
    const int letter = GivenLetter();
    if (letter < 0) return;
    g_DacInitial = DacValue(letter, g_CommandValues[letter]);
    // The output changes where the machine is at this line: once the moves before it
    // have left the card, whose FIFO lags behind the engine.
    WaitCardBufferEmpty();
    // Only the card D/A goes through the calibration map and a command record; other types end
    // here.
    if (g_DacType != app::kDacCard) {
        g_SerialAnalogModule.SendValue();
        return;
    }
    // Must come before the record, which packs the g_DacCode written here. With 10 volts full
    // scale, 2.5 volts falls halfway between points 2 and 3 of the map. A resulting code of 300 is
    // sent as 76800, one of 200 as 200.
    InterpolateDacMap();
    QueueCommandRecord(machine::kCommandDacWord, DacWordOf(g_DacCode), 0, 0, 0, 0, DisplayWritePosition());
}
