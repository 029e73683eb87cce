// The frame digitizer dialog's opening texts and Run's checks.
#include "ui/core/dialogs/frame_scan_rules.h"

#include <cstdio>
#include <cstring>

#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "digitize/outline_scan.h"
#include "digitize/probe_state.h"
#include "platform/c_numbers.h"
#include "platform/files.h"

namespace uicore {

namespace {

using app::kUnsetFloat;

std::string Fixed3(float value) {
    char text[64];
    platform::FormatC(text, sizeof text, "%.3f", static_cast<double>(value));
    return text;
}

// An unset value is shown as an empty field, and CheckSlices and CheckIncrement turn an empty
// field back into kUnsetFloat, so opening the dialog and pressing Run keeps it unset.
std::string Fixed3OrEmpty(float value) { return value == kUnsetFloat ? std::string() : Fixed3(value); }

// The merge writes a plain name into the program folder; the test creation looks there too.
bool CanCreate(const std::string& name) {
    const bool plain = platform::FolderPart(name).size() == name.size();
    const std::string path = plain ? platform::JoinPath(g_ProgramFolder, name) : name;
    // Opening for writing is the whole test. The handle is closed again at once, since nothing is
    // written here.
    std::FILE* file = OpenFileShared(path.c_str(), "wt");
    if (file == nullptr) return false;
    CloseFileShared(file);
    return true;
}

// Everything Run stores, checked into a copy before any of it is kept.
struct FrameValues {
    // The initialisers copy the stored settings when the object is made, so a value that no check
    // replaces goes back unchanged when Run stores the copy.
    FrameScanSettings scan = g_FrameScanSettings;
    FrameScanFileSettings file = g_FrameScanFileSettings;
    float calibration = g_ProbeCalibrationValue;
    float zApex = 0.0f;
};

// Checks the fields into the copy in a fixed order. There is no early return after a refusal;
// instead, each step that uses a checked value outside the checker asks Ok() first.
void CheckSizes(const FrameScanForm& form, FrameValues& v, FormChecker& check) {
    namespace c = frame_ctl;
    constexpr auto kReq = EmptyIs::Refused;
    constexpr auto kZero = EmptyIs::Zero;
    constexpr auto kKept = EmptyIs::Kept;
    constexpr auto kMin0 = Bound::AtLeastZero;
    FrameScanSettings& s = v.scan;
    check.Number(c::kLength, form.length, s.maxLength, kReq, kMin0, "Invalid Length.");
    check.Number(c::kWidth, form.width, s.maxWidth, kReq, kMin0, "Invalid Width.");
    check.Number(c::kSliceIncrement, form.sliceIncrement, s.sliceX, kReq, kMin0, "Invalid Increment.");
    check.Number(c::kSliceZIncrement, form.sliceZIncrement, s.sliceZ, kReq, kMin0, "Invalid Increment.");
    check.Number(c::kCalibration, form.calibration, v.calibration, kZero, Bound::None, "Invalid Calibration Value.");
    check.Number(c::kPositioningFeed, form.positioningFeed, s.feedPositioning, kZero, Bound::None, "Invalid Feed Rate.");
    // The percentage is an int in the settings but is checked as a float, so it passes through a
    // local and is written back only once its range is known.
    float accel = static_cast<float>(s.accelPercent);
    check.Number(c::kAccel, form.accel, accel, kZero, Bound::None, "Invalid Acceleration Percentage.");
    // The limits 1 and 100 are themselves accepted. The copy still holds the earlier percentage at
    // this point, which is why it can be handed over as the value to restore.
    if (check.Ok() && (accel < 1.0f || accel > 100.0f)) {
        check.Refuse("Invalid Acceleration Percentage.", c::kAccel, Restore::Previous, static_cast<float>(s.accelPercent));
    }
    // The cast drops the fraction: 50.7 is stored as 50. A 0.5 never gets here, because the range
    // test sees it before the cast.
    if (check.Ok()) s.accelPercent = static_cast<int>(accel);
    check.Number(c::kTopOffset, form.topOffset, s.offsetT, kZero, Bound::None, "Invalid Top Offset.");
    check.Number(c::kBottomOffset, form.bottomOffset, s.offsetB, kZero, Bound::None, "Invalid Bottom Offset.");
    check.Number(c::kXYFeed, form.xyFeed, s.feedXY, kKept, kMin0, "Invalid Feed Rate.");
    check.Number(c::kZFeed, form.zFeed, s.feedZ, kKept, kMin0, "Invalid Feed Rate.");
    // The negative limit matters only for probe direction -1, where ParkLine writes it. For the
    // other direction the field's text is not looked at and 0 is stored, so a leftover entry
    // cannot stop Run.
    if (form.probeDirection == -1) {
        check.Number(c::kMaxNegative, form.maxNegative, s.maxNegativeMove, kReq, Bound::None,
                     "Invalid Maximum Negative Move.");
    } else {
        s.maxNegativeMove = 0.0f;
    }
    check.Number(c::kThreshold, form.threshold, s.tolerance, kKept, kMin0, "Invalid Threshold.");
    check.Number(c::kClearance, form.clearance, s.stuckClearance, kKept, kMin0, "Invalid Lift Value.");
    // stylusDiameter holds half of what the dialog shows. A stored 0.125 is doubled to 0.250 for
    // the check, and a typed 0.250 is halved to 0.125 again.
    float diameter = s.stylusDiameter * 2.0f;
    check.Number(c::kDiameter, form.diameter, diameter, kZero, kMin0, "Invalid Probe Diameter.");
    // Halved only while no check has failed, so a refused entry does not reach the copy.
    if (check.Ok()) s.stylusDiameter = diameter / 2.0f;
    check.Number(c::kTrigger, form.trigger, s.triggerAdjust, kZero, kMin0, "Invalid Probe Adjustment.");
}

// Takes the slots in order and stops at the first refusal. The control number is counted up from
// the first position field, so the fifth slot is 1171 + 4 = 1175; the fields' numbers must stay
// consecutive.
void CheckSlices(const FrameScanForm& form, FrameValues& v, FormChecker& check) {
    for (int n = 0; n < kFrameSlices && check.Ok(); ++n) {
        const std::string& text = form.slicePosition[n];
        // An empty position frees the slot and also switches it off, whatever its box says, so a
        // slice that is on has a position.
        if (text.empty()) {
            v.scan.slicePosition[n] = kUnsetFloat;
            v.scan.sliceOn[n] = 0;
            continue;
        }
        check.Number(frame_ctl::kSlicePosition1 + n, text, v.scan.slicePosition[n], EmptyIs::Refused,
                     Bound::AtLeastZero, "Invalid Slice Position.", Restore::Typed);
        v.scan.sliceOn[n] = form.sliceOn[n] ? 1 : 0;
    }
}

// A second or third increment: empty unsets it and its start; else above 0.
void CheckIncrement(int control, const std::string& text, float& increment, float& start, const char* message,
                    FormChecker& check) {
    // The start is cleared along with the increment, so an old start cannot outlive the increment
    // it belonged to. Callers look at the increment for kUnsetFloat to decide whether the start
    // field is to be checked.
    if (text.empty()) {
        increment = kUnsetFloat;
        start = kUnsetFloat;
        return;
    }
    check.Number(control, text, increment, EmptyIs::Refused, Bound::AboveZero, message, Restore::Empty);
}

// The first increment has no start of its own; the second and third each come with one. Increments
// are checked before starts because a start is read only where its increment is set.
void CheckIncrements(const FrameScanForm& form, FrameValues& v, FormChecker& check) {
    namespace c = frame_ctl;
    FrameScanFileSettings& f = v.file;
    constexpr auto kMin0 = Bound::AtLeastZero;
    constexpr auto kZero = EmptyIs::Zero;
    const char* centre = "Invalid Center Scan Increment.";
    const char* outline = "Invalid Outline Scan Increment.";
    check.Number(c::kCentreZ, form.centreZ, f.centerZIncrement, kZero, kMin0, "Invalid Center Scan Z Increment.");
    check.Number(c::kCentreInc1, form.centreInc[0], f.centerIncrement[0], kZero, kMin0, centre);
    for (int n = 1; n < 3; ++n) {
        CheckIncrement(c::kCentreInc1 + n, form.centreInc[n], f.centerIncrement[n], f.centerStart[n], centre, check);
    }
    // With the second increment empty, whatever is typed as its start is ignored and the start
    // stays unset.
    if (f.centerIncrement[1] != kUnsetFloat) {
        check.Number(c::kCentreStart2, form.centreStart[1], f.centerStart[1], EmptyIs::Refused, Bound::AboveZero,
                     centre, Restore::Empty);
    }
    // This start is tested by hand because its lower bound is another field and not zero. Ok() is
    // asked here since Refuse is called directly and should not follow an earlier refusal.
    if (f.centerIncrement[2] != kUnsetFloat && check.Ok()) {
        const std::string& text = form.centreStart[2];
        const float start = static_cast<float>(NumberValue(text));
        // The third range must begin beyond the second: with the second start at 2.0, a third of
        // 2.0 is refused and 2.5 passes. Written as a negated greater-than, the test also refuses
        // a NaN, which a plain less-or-equal would let through.
        if (!IsNumberText(text) || text.empty() || !(start > f.centerStart[1])) {
            check.Refuse(centre, c::kCentreStart2 + 1, Restore::Empty);
        } else {
            f.centerStart[2] = start;
        }
    }
    check.Number(c::kOutlineInc1, form.outlineInc[0], f.outlineIncrement[0], kZero, kMin0, outline);
    for (int n = 1; n < 3; ++n) {
        CheckIncrement(c::kOutlineInc1 + n, form.outlineInc[n], f.outlineIncrement[n], f.outlineStart[n], outline,
                       check);
    }
    // Unlike the centre scan's, these starts are not compared with each other; each has only to be
    // above 0. The control number is 10096 for n = 1 and 10097 for n = 2.
    for (int n = 1; n < 3; ++n) {
        if (f.outlineIncrement[n] == kUnsetFloat) continue;
        check.Number(c::kOutlineStart2 + n - 1, form.outlineStart[n], f.outlineStart[n], EmptyIs::Refused,
                     Bound::AboveZero, outline, Restore::Empty);
    }
    check.Number(c::kZApex, form.zApex, v.zApex, kZero, kMin0, outline);
}

// The values the frame's outline scan runs with (the outline scan's own settings).
void PrepareOutline(const FrameScanForm& form, FrameValues& v) {
    // An empty first increment is replaced by 0.25 here, before the copy is stored, so that the
    // program's L811 line reads I0.250.
    if (form.outlineInc[0].empty()) v.file.outlineIncrement[0] = 0.25f;
    // Writes the outline settings directly and not through the copy, so this may run only after
    // all checks have passed.
    OutlineScanSettings& o = g_OutlineScanSettings;
    o.feed = v.scan.feedXY;
    o.backOffDegrees = 45.0f;
    // The value was already halved by CheckSizes and both settings keep it in that form, so it is
    // copied without conversion.
    o.stylusDiameter = v.scan.stylusDiameter;
    o.triggerAdjust = v.scan.triggerAdjust;
    o.initialYMove = 0.15f;
    o.fullTurn = 0;
    // The outline's X follows the slice scans and its Y the centre scan, matching the axes those
    // scans move along in FrameScanProgram.
    o.xDirection = v.scan.sliceDirection;
    o.yDirection = v.scan.centerDirection;
}

}  // namespace

FrameScanForm InitialFrameScanForm() {
    const FrameScanSettings& s = g_FrameScanSettings;
    const FrameScanFileSettings& f = g_FrameScanFileSettings;
    FrameScanForm form;
    form.output = g_FrameScanFileName;
    form.length = Fixed3(s.maxLength);
    form.width = Fixed3(s.maxWidth);
    form.sliceIncrement = Fixed3(s.sliceX);
    form.sliceZIncrement = Fixed3(s.sliceZ);
    form.calibration = Fixed3(g_ProbeCalibrationValue);
    form.positioningFeed = Fixed3(s.feedPositioning);
    form.accel = std::to_string(s.accelPercent);
    form.topOffset = Fixed3(s.offsetT);
    form.bottomOffset = Fixed3(s.offsetB);
    form.xyFeed = Fixed3(s.feedXY);
    form.zFeed = Fixed3(s.feedZ);
    form.maxNegative = Fixed3(s.maxNegativeMove);
    form.threshold = Fixed3(s.tolerance);
    form.clearance = Fixed3(s.stuckClearance);
    // Doubled for display; CheckSizes halves it again.
    form.diameter = Fixed3(s.stylusDiameter * 2.0f);
    form.trigger = Fixed3(s.triggerAdjust);
    for (int n = 0; n < kFrameSlices; ++n) {
        form.slicePosition[n] = Fixed3OrEmpty(s.slicePosition[n]);
        form.sliceOn[n] = s.sliceOn[n] != 0;
    }
    form.centreZ = Fixed3(f.centerZIncrement);
    form.centreInc[0] = Fixed3(f.centerIncrement[0]);
    form.outlineInc[0] = Fixed3(f.outlineIncrement[0]);
    // Starts exist only for the second and third ranges, so index 0 of both start arrays stays
    // empty.
    for (int n = 1; n < 3; ++n) {
        form.centreInc[n] = Fixed3OrEmpty(f.centerIncrement[n]);
        form.outlineInc[n] = Fixed3OrEmpty(f.outlineIncrement[n]);
        form.centreStart[n] = Fixed3OrEmpty(f.centerStart[n]);
        form.outlineStart[n] = Fixed3OrEmpty(f.outlineStart[n]);
    }
    // Directions are brought to exactly -1 or 1, with a stored 0 counting as 1. FrameScanProgram
    // multiplies distances by them, and a 0 would turn each scan length into 0.
    form.centreDirection = s.centerDirection < 0 ? -1 : 1;
    form.sliceDirection = s.sliceDirection < 0 ? -1 : 1;
    form.scanBottom = f.sideSwitch != 0 ? 1 : 0;
    form.probeDirection = g_ProbeDirection == -1 ? -1 : 1;
    form.scanCentre = f.centerScan != 0;
    form.doOutline = false;
    return form;
}

// Runs in three stages: check the form into a copy, store the copy, then write the program from
// the stored values. The name's tests are ordered so that the one touching the disk comes last and
// sees only names that passed the others.
FrameRunResult RunFrameScanForm(const FrameScanForm& form) {
    FormChecker check;
    if (form.output.empty()) {
        check.Refuse("Filename Required.", frame_ctl::kOutput);
    } else if (!IsSafeFileName(form.output) || form.output.size() >= app::kFolderSize) {
        check.Refuse(kInvalidFileName, frame_ctl::kOutput);
    } else if (!CanCreate(form.output)) {
        check.Refuse("File Creation Failed.", frame_ctl::kOutput);
    }
    FrameValues v;
    CheckSizes(form, v, check);
    CheckSlices(form, v, check);
    CheckIncrements(form, v, check);
    // No setting has been written up to here; all the checks worked on the copy.
    if (!check.Ok()) return {check.Refusal(), {}};

    v.scan.centerDirection = form.centreDirection;
    v.scan.sliceDirection = form.sliceDirection;
    v.file.sideSwitch = form.scanBottom;
    v.file.centerScan = form.scanCentre ? 1 : 0;
    // The outline scan belongs to the bottom side only: a ticked box with the top selected leaves
    // the flag at 0.
    const bool doOutline = form.doOutline && form.scanBottom == 1;
    // Has to come before the copy is stored, because it may still change the first outline
    // increment in it.
    if (doOutline) PrepareOutline(form, v);
    g_FrameScanSettings = v.scan;
    g_FrameScanFileSettings = v.file;
    g_ProbeCalibrationValue = v.calibration;
    g_ProbeDirection = form.probeDirection;
    g_DoOutlineScan = doOutline ? 1 : 0;
    std::snprintf(g_FrameScanFileName, sizeof g_FrameScanFileName, "%s", form.output.c_str());
    std::string path;
    // Follows the stores because the program's text is built from the globals, including the probe
    // direction and the outline flag.
    if (!WriteFrameScanProgram(path)) {
        FormRefusal refusal;
        refusal.message = "File Creation Failed.";
        return {refusal, {}};
    }
    return {{}, path};
}

}  // namespace uicore
