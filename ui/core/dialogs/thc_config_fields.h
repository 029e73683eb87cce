// The torch height configurations dialog's fields as texts, and which of them the
// operator may change: filled from a saved entry, checked and read back into one.
#pragma once

#include <string>

#include "data/settings/settings_devices.h"

namespace uicore {

// The texts and choices of the dialog's controls for one entry.
struct ThcEditFields {
    std::string name, amps, psi;
    std::string feedRate, targetVolts;
    std::string coldTime, coldPierceDelay, pierceDelay, endDelay, slowStartTime, slowFeed;
    std::string earlyOff, touchDistance;
    bool pierceOn = false;
    std::string pierceHeight;
    bool cutOn = false;
    std::string cutHeight, cutDelay;
    bool elevationOn = false;
    std::string elevationHeight;
    std::string activeDelay;
    int mode = -1;  // the checked mode radio, -1 none
    // The gas lists' codes; -1 when the list has nothing selected (a code not listed).
    int plasmaGas = -1, shieldGas = -1;
    std::string plasmaPreflow, shieldPreflow, plasmaCutflow, shieldCutflow;
};

// Which controls take input for the entry shown.
struct ThcEditEnables {
    bool entry = false;         // name, amps, the numeric fields, the height and mode radios
    bool psi = false;           // PSI
    bool coldAndSlow = false;   // cold time, cold pierce delay, slow start time, slow feed
    bool autoSense = false;     // the "Auto Sense" mode radio
    bool pierceHeight = false;  // its edit
    bool cutHeight = false;     // the cutting height and its delay
    bool elevationRadios = false;
    bool elevationHeight = false;
    bool gases = false;         // the gas lists and the four flows
    bool procIdLabels = false;  // amps reads "Proc ID:", PSI's label is empty
};

// The gas console's third dialect, which has process numbers in place of amps and PSI.
bool ThirdGasDialect();

// The controls open for entry `index` ("Default", 0, can only be looked at).
ThcEditEnables EditEnables(int index, const ThcMaterialRecord& entry);

// The dialog's texts for `entry`. A height switched off is 0 in the entry too, as the
// operator sees it.
ThcEditFields FieldsOfEntry(ThcMaterialRecord& entry);

// The gas lists' items in order with their codes.
struct GasItem {
    const char* text;
    int code;
};
inline constexpr GasItem kGasItems[] = {{"None", 0}, {"O2", 1}, {"H35", 3}, {"Air", 5}, {"N2", 6}, {"F5", 8}};

// Reads `fields` over a copy of `entry`: the first field that is not a number gives its
// message (already the text to show) and nothing else is read.
struct ReadResult {
    ThcMaterialRecord entry;
    const char* error = nullptr;
};
ReadResult ReadFields(const ThcMaterialRecord& entry, const ThcEditFields& fields);

// Whether the operator changed anything: texts exactly, heights by 0.001 or more, other
// numbers as the dialog shows them.
bool EntryChanged(const ThcMaterialRecord& before, const ThcMaterialRecord& after);

}  // namespace uicore
