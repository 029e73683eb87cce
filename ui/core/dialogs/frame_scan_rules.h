// The frame digitizer dialog's rules without the toolkit: the texts it opens with, the
// checks of Run in their order, the settings Run stores and the FSCAN.TAP program it
// writes for the centre scan, the slice scans, the merge and the outline scan.
#pragma once

#include <array>
#include <string>

#include "data/settings/settings_digitize.h"
#include "ui/core/dialogs/digitize_form_text.h"

namespace uicore {

namespace frame_ctl {
inline constexpr int kOutput = 1212;
inline constexpr int kBrowse = 1227;
inline constexpr int kLength = 1165;
inline constexpr int kWidth = 1191;
inline constexpr int kSliceIncrement = 1166;
inline constexpr int kSliceZIncrement = 1169;
inline constexpr int kCentrePositive = 1168;
inline constexpr int kCentreNegative = 1170;
inline constexpr int kSlicePositive = 1213;
inline constexpr int kSliceNegative = 1214;
inline constexpr int kScanCentre = 1215;
inline constexpr int kScanTop = 1216;
inline constexpr int kScanBottom = 1217;
inline constexpr int kXYFeed = 1218;
inline constexpr int kTopOffset = 1219;
inline constexpr int kBottomOffset = 1221;
inline constexpr int kCalibrate = 1222;
inline constexpr int kCalibration = 1223;
inline constexpr int kZFeed = 1224;
inline constexpr int kThreshold = 1225;
inline constexpr int kClearance = 1226;
inline constexpr int kCentreZ = 1281;
inline constexpr int kSlicePosition1 = 1171;  // to 1190
inline constexpr int kSliceBox1 = 1192;       // to 1211
inline constexpr int kPositioningFeed = 10144;
inline constexpr int kAccel = 10145;
inline constexpr int kProbeTop = 10072;
inline constexpr int kProbeBottom = 10074;
inline constexpr int kMaxNegativeLabel = 10075;
inline constexpr int kMaxNegative = 10076;
inline constexpr int kDiameter = 10081;
inline constexpr int kTrigger = 10082;
inline constexpr int kDoOutline = 10083;
inline constexpr int kZApex = 10084;
inline constexpr int kCentreInc1 = 10088;  // 10089, 10090
inline constexpr int kOutlineInc1 = 10091;  // 10092, 10093
inline constexpr int kCentreStart2 = 10094;  // 10095
inline constexpr int kOutlineStart2 = 10096;  // 10097
}  // namespace frame_ctl

inline constexpr int kFrameSlices = app::kFrameScanSlices;

struct FrameScanForm {
    std::string output;
    std::string length, width, sliceIncrement, sliceZIncrement;
    std::string calibration, positioningFeed, accel, topOffset, bottomOffset;
    std::string xyFeed, zFeed, maxNegative, threshold, clearance, diameter, trigger;
    std::array<std::string, kFrameSlices> slicePosition;
    std::array<bool, kFrameSlices> sliceOn{};
    std::string centreZ;
    std::array<std::string, 3> centreInc, outlineInc;
    std::array<std::string, 3> centreStart, outlineStart;  // [1] and [2] used
    std::string zApex;
    int centreDirection = -1;
    int sliceDirection = 1;
    int scanBottom = 0;
    int probeDirection = 1;
    bool scanCentre = false;
    bool doOutline = false;
};

// The form from the settings; "Do Outline Scan" always starts off.
FrameScanForm InitialFrameScanForm();

struct FrameRunResult {
    FormRefusal refusal;  // empty message: the settings were stored and the program written
    std::string programPath;
};

// Run: the checks in order; accepted, the settings (and g_ProbeDirection, the outline
// flag and the outline values of the frame's outline scan) take the form's values and
// FSCAN.TAP is written in the program folder. Nothing changes on a refusal.
FrameRunResult RunFrameScanForm(const FrameScanForm& form);

// The program's text for the settings as they stand; `probeAxis` names the probe axis.
std::string FrameScanProgram(char probeAxis);
// FSCAN.TAP in the program folder, for the probe axis of the shared block; false when it
// could not be written. `path` gets its path.
bool WriteFrameScanProgram(std::string& path);

}  // namespace uicore
