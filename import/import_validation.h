// The checks an import dialog makes on its fields when the operator presses OK, on the
// fields' texts, so they hold without widgets.
#pragma once

#include <string>

#include "import/import_settings.h"

namespace import {

// What the dialog's controls hold when OK is pressed.
struct ImportFormTexts {
    std::string clearance;
    std::string cutDepth;
    std::string passes;
    std::string feedXY;
    std::string feedZ;
    std::string startCommand;
    std::string endCommand;
    std::string startFeedCommand;
    std::string endFeedCommand;
    int machineType = kMachineOther2D;  // from the checked button
    bool lineNumbers = false;
    std::string scalePercent;
    bool rotationOn = false;
    std::string rotationAngle;
    int checkedCentre = 5;  // 1 to 9, the checked centre button
    bool autoPositionOn = false;
    std::string autoPosition1;
    std::string autoPosition2;
    bool smartOrdering = false;
};

// The first failure's message, untranslated; for an auto position also the axis's index
// (0 or 1), whose letter goes in front of the message.
struct ImportValidation {
    bool ok = true;
    const char* message = nullptr;
    int axis = -1;
};

// Takes the fields in the dialog's order into `settings`, stopping at the first that is
// invalid; fields before it are taken, and a refused scale or angle is set back to 1 or 0.
ImportValidation ValidateImportForm(const ImportFormTexts& form, ImportSettings& settings);

}  // namespace import
