// The main window's menu 107, accelerator table 107, toolbar resources and status panes.
#include "ui/core/frame/frame_menus.h"

#include "ui/core/frame/frame_command_ids.h"

namespace uicore {
namespace {

using namespace cmd;

// Holds the main window's fixed tables: the menu tree, the accelerators, the toolbar orders with
// their tooltip slots, and the status panes, tied together by the command ids. The tables are
// static inside their functions and handed out by reference or pointer, so callers share one copy
// that lasts until the program ends. The menu is nested from Item, Bar and Popup entries, and
// MenuCommandIds walks that tree to list its commands.
MenuEntry Item(int id, const char* text) { return {MenuEntry::Kind::Item, id, text, {}}; }
// The id 0 names no command; CollectIds goes by kind, so it never lists this entry.
MenuEntry Bar() { return {MenuEntry::Kind::Separator, 0, {}, {}}; }
// The children are complete before their parent is made, which lets BuildMenu write the whole tree
// as one nested expression.
MenuEntry Popup(const char* text, std::vector<MenuEntry> children) {
    return {MenuEntry::Kind::Popup, 0, text, std::move(children)};
}

// The order here is the order shown. An ampersand marks the letter that picks the item, and the
// text after a tab is only a label that binds no key. Changing a shortcut therefore means changing
// AcceleratorTable as well. The TAB beside History has no row there: CommandKeys::KeyDown handles
// that key.
std::vector<MenuEntry> BuildMenu() {
    return {
        Popup("&File",
              {Item(kOpen, "&Open\tCtrl+O"), Item(kEdit, "&Edit\tCtrl+E"),
               Item(kSimulate, "&Simulate\tCtrl+S"), Item(kView, "&View\tCtrl+V"),
               Item(kRestart, "&Restart\tCtrl+R"), Item(kHistory, "His&tory\tTAB"),
               Item(kList, "&List"), Bar(), Item(kCreateHomeFile, "Create &Home File\tCtrl+H"),
               Bar(), Popup("Import", {Item(kImportDxf, "DXF"), Item(kImportHpgl, "HPGL")}), Bar(),
               Popup("Digitize",
                     {Item(kDigitizeManual, "Manual"), Item(kDigitizeAutomatic, "Automatic"),
                      Item(kDigitizeFrame, "Frame"), Item(kDigitizeOutline, "Outline"),
                      Popup("Laser", {Item(kLaserRunScan, "Run Scan"),
                                      Item(kLaserReprocess, "Reprocess Data")})}),
               Bar(), Item(kExit, "E&xit")}),
        Popup("Configuration", {Item(kMachineSettings, "Machine Settings"),
                                Item(kDacCalibration, "D/A Calibration"),
                                Item(kThcConfiguration, "THC Configuration")}),
        Popup("Settings",
              {Item(kPositions, "&Positions"), Item(kHomePositions, "&Home Positions"),
               Item(kToolPositions, "&Tool Positions"), Item(kToolLibrary, "&Tool Library"), Bar(),
               Item(kLocalCoordinates, "Local Coordinates")}),
        Popup("&View",
              {Item(kResolution, "&Resolution"), Item(kAcceleration, "&Acceleration"),
               Item(kLimits, "&Limits"), Item(kInputs, "&Inputs"), Item(kOutputs, "&Outputs"),
               Item(kPositionInformation, "&Position Information"), Bar(),
               Popup("Toolbars", {Popup("Size", {Item(kToolbarSmall, "Small"),
                                                 Item(kToolbarLarge, "Large")}),
                                  Item(kToolbarMain, "Main")}),
               Bar(), Item(kLogTimeTotals, "Log Time Totals"), Bar(),
               Item(kRefreshView, "Refresh &View\tF5"), Item(kClearScreen, "&Clear Screen\tCtrl+C")}),
        Popup("&Options",
              {Item(kSoftLimits, "Soft &Limits\tCtrl+L"), Item(kKeyboard, "&Keyboard\tCtrl+K"),
               Item(kDrawGcode, "Draw &GCode\tCtrl+G"), Item(kButtons, "&Buttons"), Bar(),
               Item(kAutoRepeat, "Auto &Repeat"), Item(kAutoRun, "Auto R&un"),
               Item(kAutoPreview, "Auto &Preview"), Bar(),
               Item(kSingleStep, "&Single Step\tCtrl+P")}),
        Popup("&Units", {Item(kInches, "&Inches"), Item(kCentimeters, "&Centimeters"),
                         Item(kMillimeters, "&Millimeters")}),
        Popup("&Transit", {Item(kTransitSlow, "&Slow\tF2"), Item(kTransitMedium, "&Medium\tF3"),
                           Item(kTransitFast, "&Fast\tF4")}),
        Popup("&Jog", {Item(kJogStep0001, "0.001\tF6"), Item(kJogStep001, "0.01\tF7"),
                       Item(kJogStep01, "&0.1\tF8"), Item(kJogStep1, "&1\tF9"),
                       Item(kJogCustom, "&Custom\tF10")}),
        Popup("&Help", {Item(kHelpTopics, "&Help Topics\tF1"), Bar(), Item(kAbout, "&About")}),
    };
}

// Walks depth first and appends to the caller's list, so ids come out in display order:
// kCreateHomeFile, then the Import popup's kImportDxf and kImportHpgl, then the Digitize items.
// Duplicates are not filtered.
void CollectIds(const std::vector<MenuEntry>& entries, std::vector<int>& ids) {
    for (const MenuEntry& entry : entries) {
        if (entry.kind == MenuEntry::Kind::Item) ids.push_back(entry.id);
        if (entry.kind == MenuEntry::Kind::Popup) CollectIds(entry.children, ids);
    }
}

}  // namespace

const std::vector<MenuEntry>& MainMenu() {
    static const std::vector<MenuEntry> menu = BuildMenu();
    return menu;
}

// Commands found only on toolbars or keys, such as kRun, kStop and kPause, are not in this list.
std::vector<int> MenuCommandIds() {
    std::vector<int> ids;
    CollectIds(MainMenu(), ids);
    return ids;
}

// The two flags are Ctrl and Shift, as the rows for Ctrl+O and kShiftPadPlus show. A key may have
// several rows as long as the flags differ: Delete alone is kOverrideDown, with Ctrl it is
// kOverrideNormal.
const std::vector<Accelerator>& AcceleratorTable() {
    using K = AccelKey;
    // The function key rows all have Ctrl off. Ctrl+F1 to Ctrl+F8 are macro keys in
    // CommandKeys::KeyDown, so a Ctrl row for one of them would compete with its macro.
    static const std::vector<Accelerator> table = {
        {K::F1, false, false, kHelpTopics},      {K::F2, false, false, kTransitSlow},
        {K::F3, false, false, kTransitMedium},   {K::F4, false, false, kTransitFast},
        {K::F5, false, false, kRefreshView},     {K::F6, false, false, kJogStep0001},
        {K::F7, false, false, kJogStep001},      {K::F8, false, false, kJogStep01},
        {K::F9, false, false, kJogStep1},        {K::F10, false, false, kJogCustom},
        {K::O, true, false, kOpen},              {K::R, true, false, kRestart},
        {K::E, true, false, kEdit},              {K::C, true, false, kClearScreen},
        {K::H, true, false, kCreateHomeFile},    {K::A, true, false, kDigitizeArc},
        {K::D, true, false, kDigitizeClose},     {K::F, true, false, kDigitizeFeed},
        {K::J, true, false, kDigitizeRapid},     {K::W, true, false, kDigitizeSave},
        {K::U, true, false, kDigitizeUndo},      {K::K, true, false, kKeyboard},
        {K::G, true, false, kDrawGcode},         {K::P, true, false, kSingleStep},
        {K::L, true, false, kSoftLimits},        {K::S, true, false, kSimulate},
        {K::V, true, false, kView},              {K::Delete, false, false, kOverrideDown},
        {K::Insert, false, false, kOverrideUp},  {K::Delete, true, false, kOverrideNormal},
        {K::Insert, true, false, kOverrideNormal}, {K::PadMinus, false, false, kPadMinus},
        {K::PadPlus, false, false, kPadPlus},    {K::PadMinus, false, true, kShiftPadMinus},
        {K::PadPlus, false, true, kShiftPadPlus},
    };
    return table;
}

// kSeparator entries are gaps, not commands, so a position here is not a tooltip slot: kStop is at
// index 4 but has slot 3.
const std::vector<int>& MainToolbarButtons() {
    static const std::vector<int> buttons = {
        kRun,  kRestart, kSingleStep, kSeparator, kStop, kPause, kSeparator, kOpen,
        kHistory, kSeparator, kEdit, kSimulate, kView, kSoftLimits};
    return buttons;
}

// These seven stand in the same order as tooltip slots 11 to 17.
const std::vector<int>& DigitizeToolbarButtons() {
    static const std::vector<int> buttons = {kDigitizeStart, kDigitizeRapid, kDigitizeFeed,
                                             kDigitizeArc,   kDigitizeClose, kDigitizeUndo,
                                             kDigitizeSave};
    return buttons;
}

// The slot is the command's index in kSlots, main toolbar first and digitizing after it: kRun is
// 0, kSoftLimits 10, kDigitizeStart 11 and kDigitizeSave 17. Inserting an id shifts the slots
// behind it, so whatever is indexed by slot must shift too.
int TooltipSlot(int commandId) {
    static constexpr int kSlots[] = {kRun,  kRestart, kSingleStep, kStop, kPause, kOpen,
                                     kHistory, kEdit, kSimulate, kView, kSoftLimits,
                                     kDigitizeStart, kDigitizeRapid, kDigitizeFeed,
                                     kDigitizeArc, kDigitizeClose, kDigitizeUndo, kDigitizeSave};
    for (int slot = 0; slot < static_cast<int>(std::size(kSlots)); ++slot) {
        // A separator gets -1 even if a 0 should ever stand in the table.
        if (commandId != kSeparator && kSlots[slot] == commandId) return slot;
    }
    // Commands without a toolbar button, such as kExit, end here, so check for -1 before using the
    // result as an index.
    return -1;
}

// The pointer carries no length; callers must stop at kStatusPaneCount. The panes are not in id
// order: kPaneLine, 32799, comes before kPaneTime, 32797, so a pane's index cannot be worked out
// from its id.
const StatusPane* StatusPanes() {
    // An entry too many does not compile, but one too few leaves a zeroed pane at the end, so
    // change kStatusPaneCount together with this list.
    static constexpr StatusPane kPanes[kStatusPaneCount] = {
        {kPaneJob, " "},      {kPaneLine, " "},  {kPaneTime, " "},
        {kPaneProgress, " "}, {kPaneStretch, " "}, {kPaneTool1, " "},
        {kPaneTool2, " "},    {kPaneMotion, "G00"}, {kPaneDistance, "G90"}};
    return kPanes;
}

}  // namespace uicore
