// Which of the four toolbars show: the size and main-toolbar-hidden settings kept in
// CNC.POS, and the visibility of each bar as the Toolbars and Digitize commands change it.
#pragma once

namespace uicore {

enum ToolbarSize { kToolbarSizeSmall = 0, kToolbarSizeLarge = 1 };

struct ToolbarState {
    int size = kToolbarSizeSmall;  // g_ToolbarSize
    int mainHidden = 0;            // g_ToolbarHidden
    bool mainVisible[2] = {false, false};      // by size
    bool digitizeVisible[2] = {false, false};  // by size
};

// The bars at creation: the main bar of the current size unless hidden; the digitizing
// bars hidden. A size other than 1 counts as small.
ToolbarState InitialToolbars(int size, int mainHidden);

// Main (108): flips the hidden setting; the main bar of the current size follows it.
void ToggleMainToolbar(ToolbarState& state);
// Small (105) and Large (106): the bars of the new size take the visibility of the old
// ones, which are hidden. Nothing when the size is already that.
void ChangeToolbarSize(ToolbarState& state, int size);
// Manual (111, 32846): shows the digitizing bar of the current size; hides it unless
// manual digitizing is in progress.
void ToggleDigitizeToolbar(ToolbarState& state, bool digitizing);

}  // namespace uicore
