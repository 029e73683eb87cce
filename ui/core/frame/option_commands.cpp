// Option toggles, unit changes and the File menu's enable rules.
#include "ui/core/frame/option_commands.h"

#include "data/settings/settings.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_runtime.h"
#include "data/settings/units.h"
#include "data/state/machine_busy.h"
#include "data/texts/app_object.h"
#include "motion/soft_limits.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/core/viewer/path_recording.h"
#include "ui/core/panels/screen_layout.h"

namespace uicore {
namespace {

// Runs the option and unit toggles and works out the menu state of these and of the File commands.
// The options live in shared globals, which the state functions read afresh on each call.
// RunOptionCommand lets IsOptionCommand filter the id first and then checks the busy state itself,
// so a command that does not come through a greyed menu entry is still refused.
CommandState Checked(bool enabled, bool checked) { return {enabled, true, checked}; }

// Relies on the unit ids following kInches without gaps, in the order of the values g_CurrentUnit
// takes; kInches itself is unit 0.
int UnitOfCommand(int id) { return id - cmd::kInches; }

// One flag is enough to count as on, so a toggle with just one of them set asks for off.
bool SoftLimitsAnyOn() { return g_SoftLimitsOn != 0 || g_BoundariesOn != 0; }

void ToggleSoftLimits() {
    // Only a screen mode of 1 lets the operator switch them; other modes show them.
    if (g_SoftLimitMode == 0 || g_SoftLimitScreenMode != 1) return;
    EnableSoftLimits(SoftLimitsAnyOn() ? 0 : 1);
}

void Flip(int& option) { option = option != 0 ? 0 : 1; }

bool PaneExists() { return g_ScreenLayoutExtras.paneEnabled; }

bool DrawingOn() { return g_GraphicsEnabled != 0; }

}  // namespace

bool IsOptionCommand(int id) {
    switch (id) {
        case cmd::kKeyboard:
        case cmd::kSoftLimits:
        case cmd::kAutoRepeat:
        case cmd::kAutoRun:
        case cmd::kDrawGcode:
        case cmd::kAutoPreview:
        case cmd::kInches:
        case cmd::kCentimeters:
        case cmd::kMillimeters: return true;
        default: return false;
    }
}

bool RunOptionCommand(int id) {
    if (!IsOptionCommand(id)) return false;
    // True means the id belongs here, not that anything changed; the guarded cases below also end
    // in true when they do nothing.
    if (IsMachineBusy()) return true;
    switch (id) {
        case cmd::kKeyboard: Flip(g_KeyboardJog); break;
        case cmd::kSoftLimits: ToggleSoftLimits(); break;
        case cmd::kAutoRepeat: Flip(g_AutoRepeat); break;
        case cmd::kAutoRun:
            // Auto Run needs a watched-folder mode to run in.
            if (g_AutoRun != 0) {
                // Switching off does not look at the watch mode, so Auto Run can still be cleared
                // after that mode has gone to 0.
                g_AutoRun = 0;
            } else if (g_WatchMode != 0) {
                g_AutoRun = 1;
            }
            break;
        case cmd::kDrawGcode:
            // Without the pane nothing would show what gets recorded.
            if (PaneExists()) Flip(g_GraphicsEnabled);
            break;
        case cmd::kAutoPreview:
            // The draw file's header holds the option; it must not change under a recording.
            if (g_DrawRecording.load() == 0) Flip(g_AutoView);
            break;
        default:
            // Only the three unit ids reach this branch, because IsOptionCommand has turned away
            // the rest. Choosing the current unit again does not call SetUnits.
            if (g_UnitConvMode != 0 && g_CurrentUnit != UnitOfCommand(id)) SetUnits(UnitOfCommand(id));
            break;
    }
    return true;
}

CommandState OptionCommandState(int id) {
    const bool idle = !IsMachineBusy();
    switch (id) {
        case cmd::kKeyboard: return Checked(idle, g_KeyboardJog != 0);
        case cmd::kSoftLimits:
            // Any nonzero screen mode enables the entry, while ToggleSoftLimits acts in mode 1
            // alone.
            return Checked(idle && g_SoftLimitMode != 0 && g_SoftLimitScreenMode != 0, SoftLimitsAnyOn());
        case cmd::kAutoRepeat: return Checked(idle, g_AutoRepeat != 0);
        case cmd::kAutoRun: return Checked(idle, g_AutoRun != 0);
        case cmd::kDrawGcode: return Checked(idle && PaneExists(), DrawingOn());
        case cmd::kAutoPreview: return Checked(idle && PaneExists() && DrawingOn(), g_AutoView != 0);
        case cmd::kInches:
        case cmd::kCentimeters:
        case cmd::kMillimeters:
            return Checked(idle && g_UnitConvMode != 0, g_CurrentUnit == UnitOfCommand(id));
        default: return {};
    }
}

CommandState FileCommandState(int id) {
    const bool idle = !IsMachineBusy();
    switch (id) {
        // Edit ignores the busy state, unlike the other File commands here.
        case cmd::kEdit: return {.enabled = true};
        case cmd::kHistory: return {.enabled = idle && GetApp().m_History.newest >= 0};
        case cmd::kOpen:
        case cmd::kList:
        case cmd::kCreateHomeFile: return {.enabled = idle};
        default: return {};
    }
}

int RunButtonCommand(bool busy, bool paused) { return busy && !paused ? cmd::kRunBusy : cmd::kRun; }

}  // namespace uicore
