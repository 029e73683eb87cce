// The outline digitize dialog's rules without the toolkit: the texts it opens with, the
// checks of Run in their order, and the settings and L811 line Run gives.
#pragma once

#include <string>

#include "ui/core/dialogs/digitize_form_text.h"

namespace uicore {

// Output types of L811's T letter as the dialog offers them.
inline constexpr int kOutlineCsv = 1;
inline constexpr int kOutlineDxf = 2;

// Control numbers of the dialog.
namespace outline_ctl {
inline constexpr int kDxf = 10152;
inline constexpr int kCsv = 10156;
inline constexpr int kName = 10067;
inline constexpr int kBrowse = 10061;
inline constexpr int kIncrement = 10064;
inline constexpr int kFeed = 10065;
inline constexpr int kHalfTurn = 10070;
inline constexpr int kFullTurn = 10071;
inline constexpr int kXPositive = 10062;
inline constexpr int kXNegative = 10063;
inline constexpr int kYPositive = 10078;
inline constexpr int kYNegative = 10077;
inline constexpr int kFirstMove = 10069;
inline constexpr int kBackOff = 10066;
inline constexpr int kDiameter = 10073;
inline constexpr int kTrigger = 10080;
}  // namespace outline_ctl

struct OutlineForm {
    int outputType = kOutlineDxf;
    std::string name;
    std::string increment;
    std::string feed;
    std::string backOff;
    std::string diameter;  // the stylus radius shown as a diameter
    std::string trigger;
    std::string firstMove;
    bool fullTurn = false;
    int xDirection = 1;
    int yDirection = 1;
};

// The form from the outline scan settings; the name is always empty.
OutlineForm InitialOutlineForm();

struct OutlineRunResult {
    FormRefusal refusal;  // empty message: accepted
    std::string line;     // the L811 line
};

// Run's checks in order (the output file is created and closed as a test); accepted, the
// settings take the form's values and the line comes back. Nothing changes on a refusal.
OutlineRunResult RunOutlineForm(const OutlineForm& form);

}  // namespace uicore
