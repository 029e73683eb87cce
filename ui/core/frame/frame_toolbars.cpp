// Toolbar size and visibility rules of the main window.
#include "ui/core/frame/frame_toolbars.h"

namespace uicore {

// Keeps the visibility flags of the toolbars in step with the size and hidden settings, all held
// in the caller's ToolbarState. The size indexes both visibility arrays, so it is reduced to 0 or
// 1 at the start and the later changes rely on that.
ToolbarState InitialToolbars(int size, int mainHidden) {
    ToolbarState state;
    state.size = size == kToolbarSizeLarge ? kToolbarSizeLarge : kToolbarSizeSmall;
    state.mainHidden = mainHidden;
    state.mainVisible[state.size] = mainHidden == 0;
    return state;
}

void ToggleMainToolbar(ToolbarState& state) {
    state.mainHidden = state.mainHidden == 0 ? 1 : 0;
    state.mainVisible[state.size] = state.mainHidden == 0;
}

void ChangeToolbarSize(ToolbarState& state, int size) {
    // Without the same-size test the moves below would copy a flag onto itself and then clear it,
    // hiding the bar.
    if (size == state.size || (size != kToolbarSizeSmall && size != kToolbarSizeLarge)) return;
    const int old = state.size;
    state.size = size;
    state.mainVisible[size] = state.mainVisible[old];
    state.mainVisible[old] = false;
    state.digitizeVisible[size] = state.digitizeVisible[old];
    state.digitizeVisible[old] = false;
}

void ToggleDigitizeToolbar(ToolbarState& state, bool digitizing) {
    bool& visible = state.digitizeVisible[state.size];
    if (!visible) {
        visible = true;
    } else if (!digitizing) {
        visible = false;
    }
}

}  // namespace uicore
