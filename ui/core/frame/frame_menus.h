// The main window's menu, accelerator table, toolbar buttons, tooltip slots and status
// panes as data, so the window builds them from one place and tests walk them.
#pragma once

#include <string>
#include <vector>

namespace uicore {

struct MenuEntry {
    enum class Kind { Item, Separator, Popup };
    Kind kind = Kind::Item;
    int id = 0;               // Item only
    std::string text;         // Item and Popup; "\t" leads the accelerator's label
    std::vector<MenuEntry> children;  // Popup only
};

// The menu bar's popups in order.
const std::vector<MenuEntry>& MainMenu();

// Keys of the accelerator table, independent of any toolkit.
enum class AccelKey {
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10,
    A, C, D, E, F, G, H, J, K, L, O, P, R, S, U, V, W,
    Delete, Insert, PadMinus, PadPlus,
};

struct Accelerator {
    AccelKey key;
    bool ctrl = false;
    bool shift = false;
    int id = 0;
};

const std::vector<Accelerator>& AcceleratorTable();

// Button commands of the main toolbars (both sizes) and of the manual digitizing
// toolbars, in button order; cmd::kSeparator marks a bar.
const std::vector<int>& MainToolbarButtons();
const std::vector<int>& DigitizeToolbarButtons();

// The tooltip slot of a toolbar command (the application's toolbar text table), or -1
// for a command without one.
int TooltipSlot(int commandId);
// Tooltips hold at most this many characters (UTF-16 units).
inline constexpr int kTooltipChars = 79;

struct StatusPane {
    int id;
    const char* initialText;
};
inline constexpr int kStatusPaneCount = 9;
// The pane that stretches over the room the others leave.
inline constexpr int kStretchPane = 4;
const StatusPane* StatusPanes();

// Every command id the menu names, depth first.
std::vector<int> MenuCommandIds();

}  // namespace uicore
