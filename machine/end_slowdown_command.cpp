// The end-of-move slowdown command.
#include "machine/end_slowdown_command.h"

#include "data/state/end_slowdown.h"
#include "data/state/run_state.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"

namespace {

constexpr int kErrorOutOfRange = 33;
constexpr int kSlotD = 0;
constexpr int kSlotP = 1;

}  // namespace

void CmdL42(char* text) {
    RequestExecuteStage();
    const auto& v = g_CommandValues;
    if (text != nullptr) {
        // Cleared before the arguments are read, so a plain L42 or a failed parse leaves no D or P
        // of an earlier command behind.
        ClearCommandValues();
        if (!ParseStageDue(text, "l42$")) return;
        if (ParseArguments(text, "DP") != nullptr) StoreArgumentValues(2);
        if (Given(v[kSlotP]) && (v[kSlotP] <= 0.0f || v[kSlotP] >= 100.0f)) {
            g_LineError = kErrorOutOfRange;
        } else if (Given(v[kSlotD]) && !Given(v[kSlotP])) {
            // A distance with no percentage has nothing to slow to.
            g_LineError = interp::kErrorParameterNotSpecified;
        }
        return;
    }
    // An error from the parse stage also stops here, so refused values do not reach the slowdown
    // settings.
    if (g_LineError != 0 || IsCommandDeferred() || g_PreviewMode.load() != 0) return;
    if (!Given(v[kSlotD]) && !Given(v[kSlotP])) {
        ResetEndSlowdown();
        return;
    }
    // P alone is accepted and gives a distance of 0. P itself is certain to be given here, since D
    // alone ended in an error.
    g_EndSlowDistance = Given(v[kSlotD]) ? v[kSlotD] : 0.0f;
    g_EndSlowPercent = v[kSlotP];
    g_EndSlowOn = 1;
}
