// Values out of range, a lens the probe does not have and a probe that is not connected
// change nothing and raise no error: the commands set up a scan the operator checks in
// the parameters dialog before it runs.
#include "digitize/laser_scan_commands.h"

#include <cstdlib>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_axes.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/state/machine_busy.h"
#include "digitize/laser_scan.h"
#include "interp/command_protocol.h"
#include "interp/command_values.h"
#include "interp/parser.h"
#include "interp/state.h"
#include "machine/deferred_stage.h"

namespace {

constexpr int kSurfaceScan = 1;
constexpr int kRotationalScan = 2;
constexpr float kMaxPerUnit = 1000.0f;

// Whether the last parse stage left values for its act stage.
bool g_lettersParsed = false;

// The parse stage every command shares. Each letter's text is read as an integer (12.5
// reads 12); `present` stores 1 for a letter given with or without a number. False when
// the act stage has nothing to do (not enabled, deferred, a bad argument).
bool ParseScanLetters(char* text, const char* prefix, const char* letters, bool present = false) {
    g_lettersParsed = false;
    if (!LaserProbeEnabled()) {
        g_LineError = laserprobe::kErrorNotEnabled;
        return false;
    }
    if (!ParseStageDue(text, prefix)) return false;
    if (ParseArguments(text, letters) == nullptr) {
        if (g_LineError == 0) g_LineError = interp::kErrorSyntax;
        return false;
    }
    ClearCommandValues();
    for (int slot = 0; letters[slot] != '\0'; ++slot) {
        const char* given = g_ArgumentSlots[slot];
        if (given == nullptr) continue;
        g_CommandValues[static_cast<std::size_t>(slot)] =
            present ? 1.0f : static_cast<float>(std::strtol(given, nullptr, 10));
    }
    g_lettersParsed = true;
    return true;
}

// The act stage runs unless the line was just deferred.
bool ActStageDue() { return g_lettersParsed && !IsCommandDeferred(); }

float Value(int slot) { return g_CommandValues[static_cast<std::size_t>(slot)]; }

bool RotaryAxisSlot(float value) {
    const int axis = IntValue(value);
    return axis >= 2 && axis < GetAxisCount() && axis < app::kMaxAxes &&
           g_AxisKinds[axis] == app::kAxisKindRotary;
}

bool PerUnit(float value) { return value > 0.0f && value < kMaxPerUnit; }

}  // namespace

void CmdL700(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLetters(text, "l700$", "");
        return;
    }
    if (!ActStageDue()) return;
    if (const int error = g_LaserScan.ArmRaster(); error != 0) g_LineError = error;
}

void CmdL700_1(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLetters(text, "L700.1$", "ARXYF");
        return;
    }
    if (!ActStageDue()) return;
    if (const float a = Value(0); a == 0.0f || a == 1.0f) g_LaserScanSettings.scanAxis = IntValue(a);
    if (const float r = Value(1); Given(r) && RotaryAxisSlot(r)) g_LaserScanSettings.rotaryAxis = IntValue(r);
    if (PerUnit(Value(2))) g_LaserScanState.a = IntValue(Value(2));
    if (PerUnit(Value(3))) g_LaserScanState.b = IntValue(Value(3));
    if (Given(Value(4))) g_LaserScanState.s = IntValue(Value(4));
}

void CmdL700_2(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLetters(text, "L700.2$", "TSE");
        return;
    }
    if (!ActStageDue()) return;
    if (const float t = Value(0); t == kSurfaceScan || t == kRotationalScan) g_LaserScanState.t = IntValue(t);
    g_LaserScan.scanAxis = g_LaserScanSettings.scanAxis != 0 ? 1 : 0;
    g_LaserScan.stepAxis =
        g_LaserScanState.t == kRotationalScan ? g_LaserScanSettings.rotaryAxis : 1 - g_LaserScan.scanAxis;
    if (Given(Value(1))) g_LaserScan.SetScanStart();
    if (Given(Value(2))) g_LaserScan.SetScanEnd();
}

void CmdL700_3(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLetters(text, "L700.3$", "DZ", true);
        return;
    }
    if (!ActStageDue()) return;
    if (Given(Value(0)) && g_LaserScan.probeDialogRequest.load() == 0) {
        if (g_LaserScanSettings.d != 0) {
            g_LaserScan.ShowProbeDialog();
        } else {
            g_LaserScan.probeDialogRequest = 1;
        }
    }
    if (Given(Value(1))) g_LaserScan.MeasureOnce();
}

void CmdL700_4(char* text) {
    RequestExecuteStage();
    if (text != nullptr) {
        ParseScanLetters(text, "L700.4$", "L");
        return;
    }
    if (!ActStageDue()) return;
    if (Given(Value(0))) g_LaserScan.SetActiveLens(IntValue(Value(0)));
}
