// L503 over g_Counters, which the counter windows show.
#include "machine/counter_commands.h"

#include "data/state/counters.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"
#include "machine/job_window_hooks.h"

void CmdL503(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        if (!ParseStageDue(text, "l503$") || ParseArguments(text, "CVID") == nullptr) return;
        StoreArgumentValues(4);
        const bool operation = Given(g_CommandValues[1]) || Given(g_CommandValues[2]) || Given(g_CommandValues[3]);
        if (!Given(g_CommandValues[0]) || !operation) g_LineError = interp::kErrorParameterNotSpecified;
        return;
    }
    // The pass that only deferred the line has stored no values, so nothing may be counted until
    // the re-run.
    if (IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    const float c = g_CommandValues[0];
    // The negated test also turns away NaN, which would otherwise reach the array index. A
    // fraction is cut off, so C2.7 means counter 2.
    if (!(c > -1.0f) || c >= static_cast<float>(machine::kCounterCount)) return;
    int& counter = g_Counters[static_cast<int>(c)];
    const float value = g_CommandValues[1];
    const float up = g_CommandValues[2];
    const float down = g_CommandValues[3];
    // One operation acts per line: V first, then I, then D, and a value outside its range falls
    // through to the next. From 32760, I8 reaches 32768 while I9 alone changes nothing.
    if (Given(value) && value >= 0.0f && value <= machine::kCounterMax) {
        counter = static_cast<int>(value);
    } else if (Given(up) && up > 0.0f && counter + up <= machine::kCounterMax) {
        counter += static_cast<int>(up);
    } else if (Given(down) && down > 0.0f && counter - down >= 0.0f) {
        counter -= static_cast<int>(down);
    }
    ShowCounterValue(static_cast<int>(c), counter);
}
