// What the screen layout file gives beyond the layout record of the settings: the main
// window's options, the side windows it places, the graphic pane switch and the button
// panel's element lists. Filled by ReadScreenLayout; read by the frame, the view and the
// panels as they are built. Screen thread only.
#pragma once

#include <string>
#include <vector>

#include "ui/core/panels/screen_elements.h"

namespace uicore {

inline constexpr int kCounterWindows = 10;
inline constexpr int kCounterLabelSize = 20;

// Indexes into g_ScreenLayout.rects.
inline constexpr int kButtonSetRect = 0;
inline constexpr int kLayoutCommandRect = 1;
inline constexpr int kLayoutPositionRect = 2;
inline constexpr int kLayoutMainWindowRect = 3;
inline constexpr int kLayoutViewerRect = 4;

struct SideWindowPlace {
    bool on = false;
    int x = 0;
    int y = 0;
};

struct CounterWindowPlace {
    bool on = false;
    int x = 0;
    int y = 0;
    std::string label;
};

struct ScreenLayoutExtras {
    std::string iconName;
    int frontOption = 0;    // the main window is top-most while a job runs
    int commandOption = 0;  // read by the command window
    bool paneEnabled = false;
    int gridSpacing = -1;   // -1: the pane's own
    SideWindowPlace storedPositions{false, 5, 335};
    SideWindowPlace jobWindow;
    SideWindowPlace jobCountWindow;
    SideWindowPlace adMonitor;
    int adOptions[2] = {0, 0};
    SideWindowPlace thcWindow;
    SideWindowPlace agasWindow;
    SideWindowPlace lhcWindow;
    CounterWindowPlace counters[kCounterWindows];
};

// The button panel's three lists, in file order.
struct ButtonSetRecords {
    std::vector<ButtonInfo> elements;
    std::vector<AuxInInfo> auxIns;
    std::vector<VirtualInInfo> virtualIns;
};

// The switches outside the screen that a layout record reads or turns off.
struct LayoutSwitches {
    bool tableExtentsSet = true;  // all four table extents of the settings
    bool adMonitorOption = false;
    int* pathDrawing = nullptr;   // saved and off while reading; back on with the pane
    int* thcEnabled = nullptr;    // cleared by a THCWindow record without a place
    int* thcPanelWanted = nullptr;
    int* gasConsoleOn = nullptr;  // cleared by an AGasWindow record without a place
    int* lhcOn = nullptr;         // cleared by an LHCWindow record without a place
};

struct LayoutReadResult {
    bool missing = false;     // no file: defaults and no elements
    bool unreadable = false;  // a file that exists but does not open: the same, reported
    int errorLine = 0;     // the bad line; 0 when none
};

// Reads the layout file at `path` into g_ScreenLayout, g_WindowTitle, `extras` and
// `records`. Reading stops after the first bad line; what was read before stays.
LayoutReadResult ReadScreenLayout(const std::string& path, ScreenLayoutExtras& extras,
                                  ButtonSetRecords& records, const LayoutSwitches& switches);

// The message box texts of a read, translated; empty when there is nothing to say.
std::string LayoutMissingText();
std::string LayoutUnreadableText();
std::string LayoutErrorText(int line);

// Moves the members of every frame by that frame's place (after reading, before the
// panel is built).
void LayoutFrames(ButtonSetRecords& records);

// Whether all four table extents hold a value.
bool TableExtentsSet(const float* extents);

}  // namespace uicore

extern uicore::ScreenLayoutExtras g_ScreenLayoutExtras;
extern uicore::ButtonSetRecords g_ButtonSetRecords;
// Puts the two back to their start values.
void ResetScreenLayoutExtras();
