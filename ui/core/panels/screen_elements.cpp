// The element kinds and the checks of the element and input-lamp records.
#include "ui/core/panels/screen_elements.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace uicore {
namespace {

// Decides what a layout record's type word means and whether the record's numbers are acceptable.
// ClassifyElement turns the word into a kind and an extended flag; DrawingModeOf and
// ButtonInfo::IsValid then choose by that kind. The command lookups turn a button's number into a
// command through fixed tables, whose lengths match the number ranges IsValid accepts, so a change
// to one needs the other. No state is kept here.
std::string Upper(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

bool Within(int value, int low, int high) { return value >= low && value <= high; }

struct KindWord {
    const char* word;
    ElementKind kind;
    // Where this is false, the word with EX added is unknown: FRAMEEX matches nothing, while
    // MENUBTNEX does.
    bool hasExtended;
};
constexpr KindWord kKindWords[] = {
    {"AUXOUT", ElementKind::kAuxOut, true},          {"STATEBTN", ElementKind::kStateBtn, true},
    {"VIRTINBTN", ElementKind::kVirtInBtn, true},    {"JOGMODE", ElementKind::kJogMode, true},
    {"RAPIDMODE", ElementKind::kRapidMode, true},    {"SLIDECONTROL", ElementKind::kSlideControl, false},
    {"AXISCONTROL", ElementKind::kAxisControl, true}, {"AXISLABEL", ElementKind::kAxisLabel, false},
    {"FRAME", ElementKind::kFrame, false},           {"USERBTN", ElementKind::kUserBtn, true},
    {"SHELLCMDBTN", ElementKind::kShellCmdBtn, true}, {"MENUBTN", ElementKind::kMenuBtn, true},
    {"JOBCMD", ElementKind::kJobCmd, true},          {"RPTCMD", ElementKind::kRptCmd, true},
    {"KEYPADOUT", ElementKind::kKeypadOut, true},
};

// A button's number less 1 is the index in these tables, so reordering entries changes what
// existing layout files do. The same command may sit under different numbers: 32773 is menu number
// 5 and job number 1.
constexpr int kMenuCommands[] = {32845, 32775, 32770, 32774, 32773, 32772, 32776,
                                 32778, 32780, 32779, 32823, 32824, 32825, 32777};
constexpr int kJobCommands[] = {32773, 32770, 32774, 32811, 32772, 32849,
                                32791, 32792, 32793, 32795, 32794};
constexpr int kRepeatCommands[] = {32830, 32831, 32826, 32827, 32828, 32829};

}  // namespace

ElementType ClassifyElement(const std::string& typeWord) {
    const std::string word = Upper(typeWord);
    // Both forms are compared whole, so "auxoutex" gives kAuxOut with extended set, and a word
    // with any other ending falls through to kUnknown.
    for (const KindWord& k : kKindWords) {
        if (word == k.word) return {k.kind, false};
        if (k.hasExtended && word == std::string(k.word) + "EX") return {k.kind, true};
    }
    return {};
}

int DrawingModeOf(const ElementType& type) {
    switch (type.kind) {
        case ElementKind::kAuxOut:
        case ElementKind::kStateBtn:
        case ElementKind::kVirtInBtn:
        case ElementKind::kJogMode:
        // The lamp kinds come before the extended test, so AUXOUTEX still draws as a lamp, while
        // MENUBTNEX gets the pressed-image mode.
        case ElementKind::kRapidMode: return kDrawLamp;
        default: return type.extended ? kDrawPressedImage : kDrawPlain;
    }
}

// Number 1 gives 32845 and number 14 gives 32777; 0 and 15 give 0, with no table access.
int MenuButtonCommand(int number) { return Within(number, 1, 14) ? kMenuCommands[number - 1] : 0; }
int JobCommandButtonCommand(int number) { return Within(number, 1, 11) ? kJobCommands[number - 1] : 0; }
int RepeatButtonCommand(int number) { return Within(number, 1, 6) ? kRepeatCommands[number - 1] : 0; }

}  // namespace uicore

using uicore::ElementKind;

void ResetButtonInfo(ButtonInfo& record) { record = ButtonInfo{}; }

bool ButtonInfo::IsValid(const bool* builtSliders) const {
    // Zero sizes and positions pass; only negative ones are refused, whatever the kind.
    if (x < 0 || y < 0 || width < 0 || height < 0) return false;
    auto within = [](int v, int low, int high) { return v >= low && v <= high; };
    switch (uicore::ClassifyElement(type).kind) {
        case ElementKind::kAuxOut: return within(number, 0, 128) && within(state, 0, 1);
        case ElementKind::kStateBtn: return within(number, 0, 10);
        case ElementKind::kJogMode: return within(number, 1, 8);
        case ElementKind::kRapidMode: return within(number, 1, 5);
        case ElementKind::kVirtInBtn: return within(number, 1, 64);
        case ElementKind::kMenuBtn: return within(number, 1, 14);
        case ElementKind::kSlideControl:
            // The range test must come first, since number then indexes builtSliders, which needs
            // kSliderSlots entries. A null list leaves out the test for slots already built.
            return within(number, 0, uicore::kSliderSlots - 1) &&
                   (builtSliders == nullptr || !builtSliders[number]);
        case ElementKind::kAxisControl: return within(number, 0, 7) && within(state, 0, 1);
        case ElementKind::kAxisLabel: return within(number, 0, 7);
        case ElementKind::kFrame: return within(number, 0, 1);
        case ElementKind::kUserBtn:
        case ElementKind::kShellCmdBtn:
        // These three kinds take any number and state.
        case ElementKind::kKeypadOut: return true;
        case ElementKind::kJobCmd: return within(number, 1, 11);
        case ElementKind::kRptCmd: return within(number, 1, 6);
        // A misspelled type word ends here, which makes its record invalid.
        case ElementKind::kUnknown: return false;
    }
    return false;
}

bool AuxInInfo::IsValid() const {
    // Input 0 and colour scheme 0, the defaults, both fail, so a record must give these two.
    return reserved == 0 && x >= 0 && y >= 0 && width >= 0 && height >= 0 &&
           input >= 1 && input <= uicore::kMaxLampInput && colourScheme >= 1 && colourScheme <= 6;
}
