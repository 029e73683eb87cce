// Defaults of the touch probe, digitizing and scanning settings, the laser-probe scanner
// and the screen's start values.
#include <string>

#include "files/settings_file/default_settings_parts.h"
#include "data/settings/scan_file_settings.h"
#include "data/settings/settings.h"
#include "data/settings/settings_digitize.h"
#include "data/settings/settings_laser.h"
#include "data/settings/settings_screen.h"
#include "data/settings/settings_zero.h"

namespace {

// Marks a zone or slice position not given yet, so that it differs from an entered 0.
constexpr float kUnset = app::kUnsetFloat;

// Both records are emptied first and then given their start values, so a field not named here is 0
// and nothing from an earlier call survives.
void SetFrameAndOutlineScanDefaults() {
    FrameScanSettings& frame = g_FrameScanSettings;
    frame = {};
    frame.feedXY = frame.feedZ = 30.0f;
    frame.feedPositioning = 200.0f;
    frame.accelPercent = 100;
    frame.tolerance = 0.01f;
    frame.stuckClearance = 1.0f;
    frame.sliceX = 0.25f;
    frame.sliceZ = 0.1f;
    frame.centerDirection = -1;
    frame.sliceDirection = 1;
    frame.scanFromSide = 1;
    frame.maxNegativeMove = -2.0f;
    FillSetting(frame.slicePosition, kUnset);
    // The second and third zones of the centre and outline scans are not used until the
    // operator gives them; the frame digitizer refuses a zone of 0.
    FrameScanFileSettings& file = g_FrameScanFileSettings;
    file = {};
    file.centerZIncrement = 0.25f;
    FillSetting(file.centerIncrement, kUnset);
    FillSetting(file.centerStart, kUnset);
    FillSetting(file.outlineIncrement, kUnset);
    FillSetting(file.outlineStart, kUnset);
    // Has to follow the fills, which would otherwise mark these two entries unset again. Only the
    // first zone's increments become 0; its start positions stay unset like those of the other
    // zones.
    file.centerIncrement[0] = file.outlineIncrement[0] = 0.0f;
    g_OutlineScanSettings = {.feed = 30.0f, .backOffDegrees = 90.0f, .initialYMove = 1.0f,
                             .fullTurn = 0, .xDirection = -1, .yDirection = 1,
                             .stylusDiameter = 0.0f, .triggerAdjust = 0.0f};
}

}  // namespace

// Puts one backslash between folder and name: with the folder at C:\Mill, scan.stl gives
// C:\Mill\scan.stl. It does not look at the end of the folder, so a folder with a trailing
// separator would give two in a row.
std::string InProgramFolder(const char* name) {
    return std::string(g_ProgramFolder) + "\\" + name;
}

// The scan file's path is built here as a finished string, so g_ProgramFolder must already be
// filled, and a later change of it does not move the file.
void SetDigitizeDefaults() {
    g_OutlineDigitizeFile = "test.txt";
    g_AutoDigitizeFile = InProgramFolder("scan.stl");
    g_AutoDigitizeSettings = {.axisA = 0, .axisB = 1, .incrementI = 0.01f, .incrementJ = 0.01f,
                              .length = 1.0f, .width = 1.0f, .falseBottom = 0, .depth = 0.0f,
                              .retract = 1000.0f, .tileCount = 1};
    g_ProbeDepth = 1000.0f;
    g_ProbeOffset = 0.0f;
    g_ProbeCalibrationValue = 0.0f;
    g_ProbeSettings = {.h = 0.005f, .f = 30.0f, .p = 30.0f, .r = 1000.0f, .l = 0.003f,
                       .optionU = 3, .direction = -1};
    g_FrameScanLock = 0;
    g_ProbeFlagsNext = 0;
    FillSetting(g_ScanGrid, -1);
    SetFrameAndOutlineScanDefaults();
    g_ManualDigitizeFile = "Digitized";
    g_ManualDigitizeFolder = g_ProgramFolder;
}

// The scan values are replaced as a whole, so a member missing from the list becomes 0. The
// settings below are assigned one by one, so a field added to them keeps its old value unless it
// gets its own line here.
void SetLaserScanDefaults() {
    g_LaserScanState = {.x = 0.0f, .y = 0.0f, .i = 10.0f, .j = 10.0f, .a = 50, .b = 50,
                        .s = 20, .c = 1500, .p = 1024, .r = 0.65f, .d = 2, .t = 1, .o = 0,
                        .z = 0.0f, .e = 0.0f, .k = 0.0f, .m = 0};
    LaserScanSettings& scan = g_LaserScanSettings;
    scan.overTravel = 0.0f;
    scan.overTravelFactor = 1.0f;
    scan.overTravelPoints = 0;
    scan.scanAxis = 0;
    scan.rotaryAxis = 0;
    scan.x = 520;
    scan.y = 415;
    scan.postProcess = 1;
    scan.strictCount = 1;
    scan.restoreAcquisition = 0;
    scan.d = 0;
    scan.counterKind = 0;
    scan.triggerFlag = 0;
    g_LaserScanFile = InProgramFolder("Scan.stl");
    g_LaserScanDataFile = InProgramFolder("Scan.bin");
}

// Uses constants only, so it needs neither the program folder nor the shared block and can be
// repeated to bring back the start layout.
void SetScreenDefaults() {
    g_ScreenLayout = {
        .backgroundColour = app::kSystemButtonFace,
        .words = {0, 0},
        .rects = {{5, 200, 655, 480},
                  {2, 2, 390, 195},
                  {392, 2, 255, 150},
                  {0, 0, 655, 480},
                  {392, 160, 255, 215}},
        .wordsAfterRects = {5, 335},
        .colours = {0xFFFFFF, 0, 1, 0x0000FF, 0xFF0000, 0, 0xB4B4B4, 0xB4B4B4, 0xFFFFFF, 0xD2D2D2,
                    0x0000FF, 0, 0x064496},
        .colourKinds = {0, 0, 2, 0, 2, 0, 1, 0, 0},
        .colourSwitches = {1, 1, 1, 1, 1, 1, 1, 1},
        .options = {0, 3, 0, 0, 0},
    };
    g_WindowTitle = "Morvex Controller";
    g_WindowTitlePrefix.clear();
    g_SplashPicture = "splash.bmp";
    g_BackgroundPicture = "back.bmp";
    g_KeypadTerminalWords[0] = -1;
    g_KeypadTerminalWords[1] = 0;
}
