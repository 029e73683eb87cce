// The command numbers of the main window: menus, accelerators, toolbar buttons and the
// commands the view and the screen elements send. One list, so every table names them
// the same way.
#pragma once

namespace uicore::cmd {
// Toolbars menu
constexpr int kToolbarSmall = 105;
constexpr int kToolbarLarge = 106;
constexpr int kToolbarMain = 108;
constexpr int kDigitizeToolbar = 111;
// Help and configuration
constexpr int kHelpTopics = 10003;
constexpr int kMachineSettings = 10009;
constexpr int kDacCalibration = 10010;
// Job commands
constexpr int kRun = 32770;
constexpr int kRunBusy = 32771;
constexpr int kRestart = 32772;
constexpr int kStop = 32773;
constexpr int kPause = 32774;
constexpr int kOpen = 32775;
constexpr int kHistory = 32776;
constexpr int kList = 32777;
constexpr int kEdit = 32778;
constexpr int kView = 32779;
constexpr int kSimulate = 32780;
// Transit and jog steps
constexpr int kTransitSlow = 32781;
constexpr int kTransitMedium = 32782;
constexpr int kTransitFast = 32783;
constexpr int kJogStep0001 = 32784;
constexpr int kJogStep001 = 32785;
constexpr int kJogStep01 = 32786;
constexpr int kJogStep1 = 32787;
constexpr int kJogCustom = 32788;
// Manual digitizing
constexpr int kDigitizeStart = 32789;
constexpr int kDigitizeSave = 32790;
constexpr int kDigitizeRapid = 32791;
constexpr int kDigitizeFeed = 32792;
constexpr int kDigitizeArc = 32793;
constexpr int kDigitizeUndo = 32794;
constexpr int kDigitizeClose = 32795;
// Status bar panes
constexpr int kPaneJob = 32796;
constexpr int kPaneTime = 32797;
constexpr int kPaneProgress = 32798;
constexpr int kPaneLine = 32799;
constexpr int kPaneStretch = 32800;
constexpr int kPaneTool1 = 32801;
constexpr int kPaneTool2 = 32802;
constexpr int kPaneMotion = 32803;
constexpr int kPaneDistance = 32804;
// Options
constexpr int kKeyboard = 32805;
constexpr int kAutoRepeat = 32806;
constexpr int kAutoRun = 32807;
constexpr int kButtons = 32808;
constexpr int kSoftLimits = 32809;
constexpr int kAutoPreview = 32810;
constexpr int kKeypadJobList = 32811;
constexpr int kRefreshView = 32812;
// View and settings
constexpr int kResolution = 32813;
constexpr int kAcceleration = 32814;
constexpr int kLimits = 32815;
constexpr int kPositions = 32816;
constexpr int kHomePositions = 32817;
constexpr int kToolPositions = 32818;
constexpr int kInputs = 32820;
constexpr int kClearScreen = 32821;
constexpr int kCreateHomeFile = 32822;
// Units
constexpr int kInches = 32823;
constexpr int kCentimeters = 32824;
constexpr int kMillimeters = 32825;
// Keypad and override keys
constexpr int kPadPlus = 32826;
constexpr int kPadMinus = 32827;
constexpr int kShiftPadPlus = 32828;
constexpr int kShiftPadMinus = 32829;
constexpr int kOverrideUp = 32830;
constexpr int kOverrideDown = 32831;
constexpr int kOverrideNormal = 32832;
// Import, digitize and the rest
constexpr int kImportDxf = 32843;
constexpr int kImportHpgl = 32844;
constexpr int kLocalCoordinates = 32845;
constexpr int kDigitizeManual = 32846;
constexpr int kDigitizeAutomatic = 32847;
constexpr int kDigitizeFrame = 32848;
constexpr int kSingleStep = 32849;
constexpr int kToolLibrary = 32851;
constexpr int kWatchFolderPickup = 32852;
constexpr int kLaserRunScan = 32853;
constexpr int kOutputs = 32854;
constexpr int kLaserReprocess = 32855;
constexpr int kDigitizeOutline = 32857;
constexpr int kDrawGcode = 32860;
constexpr int kPositionInformation = 32863;
constexpr int kThcConfiguration = 32865;
constexpr int kLogTimeTotals = 32866;
constexpr int kMaintenance = 32867;
// Standard commands
constexpr int kAbout = 57664;
constexpr int kExit = 57665;
// A toolbar separator in the button tables.
constexpr int kSeparator = 0;
}  // namespace uicore::cmd
