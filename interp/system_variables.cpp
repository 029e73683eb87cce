// System variables of expressions.
//
// A name matches when the expression text begins with it; families of numbered names
// (AP0 to AP5, PH10 to PH29 ...) are tried number by number in the order of the list,
// which puts the four-character register names before the three-character ones.
#include "interp/system_variables.h"

#include <cstdio>
#include <cstring>

#include "data/settings/current_tools.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "interp/state.h"
#include "data/state/counters.h"
#include "data/state/registers.h"
#include "data/state/axis_positions.h"

namespace {

// Turns a name at the start of an expression's text into the present value of some machine setting
// or state. One table pairs each name, or a prefix with a number range, with a small reader
// function. The lookup walks the table from the top, stops at the first match and calls that
// reader with the number it found. Nothing is cached, so a value is as fresh as the globals its
// reader touches, and an unset marker held there is passed on as it is.
constexpr float kUnset = interp::kUnsetValue;
// Holds a prefix, its number and the terminator; "PH29" takes five bytes. A longer name would be
// cut by snprintf and could then match text that the whole name does not.
constexpr int kNameSize = 16;

const ThcMaterialRecord& Thc() { return g_ActiveThcConfig; }

float ToolRadius(int changer) {
    const int tool = g_CurrentTool[changer];
    // Tool numbers count from 1. No tool, a number above the tool count or a missing table gives
    // radius 0, and the test must come before the record is indexed.
    if (tool <= 0 || tool > g_ToolCount || g_PositionRecords == nullptr) {
        return 0.0f;
    }
    const float diameter = g_PositionRecords[ToolRecordIndex(tool)].nominalDiameter;
    // The unset marker is not halved: 5e7 would no longer compare equal to it and would pass for a
    // real radius.
    return diameter == kUnset ? kUnset : diameter / 2.0f;
}

// Register 1 less the work offset of the changer's tool-length axis.
float ToolDepth(int changer) {
    const int axis = g_ToolChangers[changer].axis;
    // Guards the index into g_WorkOffset. The result is the unset marker and not 0, because 0 is a
    // possible depth.
    if (axis < 0 || axis >= app::kMaxAxes) {
        return kUnset;
    }
    // With register 1 at -12.5 and a work offset of -10 the depth is -2.5.
    return g_Registers[1] - g_WorkOffset[axis];
}

float Flag(bool on) { return on ? 1.0f : 0.0f; }

struct SystemVariable {
    const char* name;  // the whole name, or the prefix of a numbered family
    // A negative first number alone marks a single name, since families may start at 0.
    int first;         // numbered family: first and last number; -1 for a single name
    int last;
    // A plain function pointer, so the table's lambdas must not capture anything. Single names are
    // called with 0 and ignore it.
    float (*read)(int number);
};

// clang-format off
constexpr SystemVariable kSystemVariables[] = {
    {"TR1", -1, -1, [](int) { return ToolRadius(0); }},
    {"TR2", -1, -1, [](int) { return ToolRadius(1); }},
    {"TP1", -1, -1, [](int) { return static_cast<float>(g_CurrentTool[0]); }},
    {"TP2", -1, -1, [](int) { return static_cast<float>(g_CurrentTool[1]); }},
    {"TN1", -1, -1, [](int) { return static_cast<float>(g_CurrentTool[0] + 10); }},
    {"TN2", -1, -1, [](int) { return static_cast<float>(g_CurrentTool[1] + 20); }},
    {"TS1", -1, -1, [](int) { return g_CurrentTool[0] + g_ToolChangers[0].o; }},
    {"TS2", -1, -1, [](int) { return g_CurrentTool[1] + g_ToolChangers[1].o; }},
    {"TH1", -1, -1, [](int) { return g_ToolChangers[0].h; }},
    {"TH2", -1, -1, [](int) { return g_ToolChangers[1].h; }},
    {"TM1", -1, -1, [](int) { return g_ToolSenseValues[0]; }},
    {"TM2", -1, -1, [](int) { return g_ToolSenseValues[1]; }},
    {"TMX", -1, -1, [](int) { return g_ToolSenseSettings.x; }},
    {"TMI", -1, -1, [](int) { return g_ToolSenseSettings.i; }},
    {"TMY", -1, -1, [](int) { return g_ToolSenseSettings.y; }},
    {"TMJ", -1, -1, [](int) { return g_ToolSenseSettings.j; }},
    {"TMD", -1, -1, [](int) { return g_ToolSenseSettings.d; }},
    {"TMF", -1, -1, [](int) { return g_ToolSenseSettings.f; }},
    {"LZ", 0, 5, [](int axis) { return g_LocalOffset[axis]; }},
    {"AP", 0, 5, [](int axis) { return g_AxisPosition[axis]; }},
    {"THB", -1, -1, [](int) { return Flag(Thc().Mode == 0); }},
    {"THM", -1, -1, [](int) { return Flag(Thc().Mode == 1); }},
    {"THA", -1, -1, [](int) { return Flag(Thc().Mode == 2); }},
    {"THO", -1, -1, [](int) { return static_cast<float>(Thc().TorchOutput); }},
    {"THI", -1, -1, [](int) { return static_cast<float>(Thc().ArcInput); }},
    {"THP", -1, -1, [](int) { return static_cast<float>(Thc().PierceHeightOn); }},
    {"THZ", -1, -1, [](int) { return Thc().PierceHeight; }},
    {"THC", -1, -1, [](int) { return static_cast<float>(Thc().CutHeightOn); }},
    {"THR", -1, -1, [](int) { return Thc().CutHeight; }},
    {"THH", -1, -1, [](int) { return static_cast<float>(Thc().ElevationOn); }},
    {"THT", -1, -1, [](int) { return Thc().ElevationHeight; }},
    {"THS", -1, -1, [](int) { return PierceDelay(); }},
    {"THE", -1, -1, [](int) { return Thc().EndDelay; }},
    {"THD", -1, -1, [](int) { return Thc().ThcLengthD; }},
    {"THL", -1, -1, [](int) { return Thc().ThcLengthL; }},
    {"THF", -1, -1, [](int) { return Thc().FeedRate; }},
    {"THN", -1, -1, [](int) { return Thc().HeightFeed; }},
    {"THW", -1, -1, [](int) { return Thc().ThcActiveDelay; }},
    {"THX", -1, -1, [](int) { return Thc().CutHeightDelaySeconds; }},
    {"THK", -1, -1, [](int) { return Thc().SlowStartTime; }},
    {"THV", -1, -1, [](int) { return Thc().SlowFeedPercent; }},
    {"THQ", -1, -1, [](int) { return Thc().EarlyOffDistance; }},
    {"THU", -1, -1, [](int) { return Thc().TouchDistance; }},
    {"TD1", -1, -1, [](int) { return ToolDepth(0); }},
    {"TD2", -1, -1, [](int) { return ToolDepth(1); }},
    {"PH", 10, 29, [](int n) { return g_Registers[n]; }},
    {"PH", 0, 9, [](int n) { return g_Registers[n]; }},
    {"JC0", -1, -1, [](int) { return static_cast<float>(g_JobCount.count); }},
    {"GR", 0, 9, [](int n) { return g_PromptValues[n]; }},
    {"CT", 0, 9, [](int n) { return static_cast<float>(g_Counters[n]); }},
};
// clang-format on

bool BeginsWith(const char* text, const char* name) {
    // Compares no further than the name's own length and is case-sensitive. Whatever follows is
    // ignored, so "TP1+2" and "TP15" both match TP1.
    return std::strncmp(text, name, std::strlen(name)) == 0;
}

// The number of a family member that begins `text`, or -1.
int MatchNumber(const char* text, const SystemVariable& family) {
    // Numbers are tried upwards, so one range must not mix one and two digits: PH0 to PH29 in a
    // single row would stop at PH1 for "PH12". With the split rows "PH12" gives 12, "PH7" fails
    // the first row and gives 7 in the second.
    for (int number = family.first; number <= family.last; ++number) {
        char name[kNameSize];
        std::snprintf(name, sizeof name, "%s%d", family.name, number);
        if (BeginsWith(text, name)) {
            return number;
        }
    }
    return -1;
}

}  // namespace

bool FindSystemVariable(const char* text, float* value) {
    for (const SystemVariable& variable : kSystemVariables) {
        // Both kinds of row end in the same form: -1 for a miss, else the number for the reader.
        // Zero is a match, as in AP0. On a complete miss the caller's value is left untouched.
        const int number = variable.first < 0 ? (BeginsWith(text, variable.name) ? 0 : -1)
                                              : MatchNumber(text, variable);
        if (number >= 0) {
            *value = variable.read(number);
            return true;
        }
    }
    return false;
}

float PierceDelay() {
    const ThcMaterialRecord& thc = Thc();
    // A cold time of zero switches the cold delay off, whatever the torch times are.
    if (thc.ColdTime == 0.0f) {
        return thc.PierceDelay;
    }
    // Cold when either time is still 0, when the off time is the later one, or when the gap from
    // off to on reaches the cold time. The order test comes before the subtraction, so the gap is
    // not negative there. Off at 100 and on at 130 is cold with a cold time of 20, but not with
    // 60.
    const bool cold = thc.TorchOnTime == 0 || thc.TorchOffTime == 0 ||
                      thc.TorchOffTime > thc.TorchOnTime ||
                      thc.TorchOnTime - thc.TorchOffTime >= thc.ColdTime;
    return cold ? thc.ColdPierceDelay : thc.PierceDelay;
}
