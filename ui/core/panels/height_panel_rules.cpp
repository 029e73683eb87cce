// The torch and laser height panels' rules.
#include "ui/core/panels/height_panel_rules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/texts/app_object.h"
#include "devices/output_state.h"
#include "ui/core/panels/button_panel_rules.h"
#include "ui/core/view/replay_screen.h"

namespace uicore {

namespace {

// Maps lamp states to machine commands, checks and steps target voltages, and formats them for
// display. The command functions share one picker that returns the off command for a lit lamp, so
// a click asks for the opposite state. The two reading structs keep the last seen state and report
// differences, which lets a caller repaint only on a change.
const char* Pick(bool lit, const char* off, const char* on) { return lit ? off : on; }

std::string Format(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, double{value});
    return text;
}

}  // namespace

const char* ThcButtonCommand(bool lit) { return Pick(lit, "L37", "L36"); }
const char* AutoButtonCommand(bool lit) { return Pick(lit, "L37.1", "L36.1"); }
const char* TorchButtonCommand(bool lit) { return Pick(lit, "L39", "L38"); }
const char* LhcButtonCommand(bool lit) { return Pick(lit, "L47", "L46"); }
const char* ReadButtonCommand(bool lit) { return Pick(lit, "L47.1", "L46.1"); }
const char* LaserButtonCommand(bool lit) { return Pick(lit, "L250", "L251"); }

std::optional<float> AcceptTargetText(const std::string& text, float minV, float maxV) {
    if (text.empty() || !CMorvexApp::IsNumberText(text.c_str(), static_cast<int>(text.size()))) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Infinity and NaN are refused here because NaN would pass both range comparisons below.
    if (end == text.c_str() || !std::isfinite(value)) return std::nullopt;
    if (value < double{minV} || value > double{maxV}) return std::nullopt;
    return static_cast<float>(value);
}

float RaisedTarget(float target, float step, float minV, float maxV) {
    // A target already at or above the maximum comes back unchanged, not pulled down to it. One
    // below the range jumps to the minimum if a step does not reach it: 10 raised by 1 within 50
    // to 350 gives 50.
    if (target >= maxV) return target;
    return std::fmax(std::fmin(target + step, maxV), minV);
}

float LoweredTarget(float target, float step, float minV, float maxV) {
    if (target <= minV) return target;
    return std::fmin(std::fmax(target - step, minV), maxV);
}

// Rounding is needed because floats fall just beside decimal values: 1.15 V at 100 per volt comes
// to about 114.999998, which truncation would turn into 114 instead of 115.
int SpinPosition(float target, int perVolt) { return static_cast<int>(std::lround(double{target} * perVolt)); }

float SpinTarget(int position, int perVolt) { return static_cast<float>(position) / static_cast<float>(perVolt); }

std::string ThcTargetText(float volts) { return Format("%3.1f", volts); }
std::string ArcVoltageText(float volts) { return Format("%.1f", volts); }
std::string LhcVoltsText(float volts) { return Format("%3.3f", volts); }

TorchLamp TorchLampOf(int torchOutputState, int arcInputState) {
    if (torchOutputState == 0) return TorchLamp::Grey;
    return arcInputState != 0 ? TorchLamp::Green : TorchLamp::Red;
}

TorchStateReading::Changes TorchStateReading::Refresh(int arcInput, int torchOutput) {
    const int arc = AuxInputOn(arcInput) ? 1 : 0;
    // The mask is reduced to 0 or 1 so that the comparison below sees only on and off, not which
    // bit is set.
    const int torch = OutputActiveMask(torchOutput) != 0 ? 1 : 0;
    Changes changes;
    // Both comparisons must come before the new states are stored. The stored states start at 0,
    // so a first refresh with everything off reports no change.
    changes.lamp = arc != arcInputState || torch != torchOutputState;
    changes.torch = torch != torchOutputState;
    arcInputState = arc;
    torchOutputState = torch;
    return changes;
}

int PanelLaserState() { return g_ScreenCopies.laserState; }

bool LaserLampReading::Refresh(int laserState) {
    if (laserState == shown) return false;
    shown = laserState;
    return true;
}

}  // namespace uicore
