// The outline digitize dialog's checks, settings and line.
#include "ui/core/dialogs/outline_scan_rules.h"

#include <cstdio>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings_digitize.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace uicore {

namespace {

std::string Fixed3(float value) {
    char text[64];
    platform::FormatC(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// The name is opened just as given; no program folder is put in front of it.
bool CanCreate(const std::string& name) {
    std::FILE* file = OpenFileShared(name.c_str(), "wt");
    if (file == nullptr) return false;
    CloseFileShared(file);
    return true;
}

}  // namespace

OutlineForm InitialOutlineForm() {
    const OutlineScanSettings& s = g_OutlineScanSettings;
    OutlineForm form;
    // Any stored type other than CSV opens the dialog as DXF.
    form.outputType = g_EdgeScanOutputType == kOutlineCsv ? kOutlineCsv : kOutlineDxf;
    form.increment = Fixed3(g_OutlineScanIncrement);
    form.feed = Fixed3(s.feed);
    form.fullTurn = s.fullTurn != 0;
    form.xDirection = s.xDirection < 0 ? -1 : 1;
    form.yDirection = s.yDirection < 0 ? -1 : 1;
    form.firstMove = Fixed3(s.initialYMove);
    form.backOff = Fixed3(s.backOffDegrees);
    // The setting holds half the shown figure, so it is doubled here and halved again in
    // RunOutlineForm.
    form.diameter = Fixed3(s.stylusDiameter * 2.0f);
    form.trigger = Fixed3(s.triggerAdjust);
    return form;
}

// Checks into local copies and writes the globals only after the last check has passed. The name's
// tests go from cheap to costly: the trial creation comes last, so a name with the wrong extension
// never creates a file.
OutlineRunResult RunOutlineForm(const OutlineForm& form) {
    namespace c = outline_ctl;
    FormChecker check;
    // The chosen type decides the extension asked for; anything but CSV needs dxf.
    const bool csv = form.outputType == kOutlineCsv;
    if (form.name.empty()) {
        check.Refuse("Filename Required.", c::kName);
    } else if (!HasExtension(form.name, csv ? "csv" : "dxf")) {
        check.Refuse(csv ? "CSV file extension required." : "DXF file extension required.", c::kName);
    } else if (!IsSafeFileName(form.name)) {
        check.Refuse(kInvalidFileName, c::kName);
    } else if (!CanCreate(form.name)) {
        check.Refuse("File Creation Failed.", c::kName);
    }
    // Starting from the stored settings means that a value no check replaces is stored again as it
    // was.
    OutlineScanSettings s = g_OutlineScanSettings;
    float increment = g_OutlineScanIncrement;
    float radius = s.stylusDiameter;
    // Seeded with the doubled stored value, so the checker works in the same unit as the field.
    float diameter = radius * 2.0f;
    check.Number(c::kIncrement, form.increment, increment, EmptyIs::Refused, Bound::AtLeastZero, "Invalid Increment.");
    check.Number(c::kFeed, form.feed, s.feed, EmptyIs::Kept, Bound::AtLeastZero, "Invalid Feed Rate.");
    check.Number(c::kBackOff, form.backOff, s.backOffDegrees, EmptyIs::Zero, Bound::AtLeastZero, "Invalid Lift Value.");
    check.Number(c::kDiameter, form.diameter, diameter, EmptyIs::Zero, Bound::AtLeastZero, "Invalid Probe Diameter.");
    check.Number(c::kTrigger, form.trigger, s.triggerAdjust, EmptyIs::Zero, Bound::AtLeastZero,
                 "Invalid Probe Adjustment.");
    check.Number(c::kFirstMove, form.firstMove, s.initialYMove, EmptyIs::Kept, Bound::AtLeastZero,
                 "Invalid First Move Distance.");
    if (!check.Ok()) return {check.Refusal(), {}};
    // Back to the stored form: a typed 0.250 becomes 0.125. It stands after the Ok test, so only
    // an accepted diameter is halved.
    s.stylusDiameter = diameter / 2.0f;
    s.fullTurn = form.fullTurn ? 1 : 0;
    s.xDirection = form.xDirection;
    s.yDirection = form.yDirection;
    g_OutlineScanSettings = s;
    g_OutlineScanIncrement = increment;
    g_EdgeScanOutputType = form.outputType;
    char line[64];
    // Only the part of limited length is formatted into the 64 bytes; the name is joined on as a
    // string and may be longer. Increment 0.25, type 2 and part.dxf give L811 I0.250 T2
    // N"part.dxf".
    platform::FormatC(line, sizeof line, "L811 I%.3f T%d N\"", static_cast<double>(increment), form.outputType);
    return {{}, line + form.name + "\""};
}

}  // namespace uicore
