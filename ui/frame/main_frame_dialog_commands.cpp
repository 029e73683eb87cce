// The frame's commands that open the operator's configuration dialogs: the button
// options, the D/A calibration and the torch height configuration.
#include "data/settings/settings_runtime.h"
#include "data/settings/settings_devices.h"
#include "data/state/machine_busy.h"
#include "data/texts/texts.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_view.h"
#include "ui/core/frame/frame_command_ids.h"
#include "ui/dialogs/button_options_dialog.h"
#include "ui/dialogs/dac_calibration_dialogs.h"
#include "ui/frame/main_frame.h"

namespace cmd = uicore::cmd;

namespace {

uicore::CommandState Enabled(bool enabled) { return {.enabled = enabled}; }

bool ButtonOptionsAllowed() { return !IsMachineBusy() && g_ButtonOptions != 0; }

bool ThcOn() { return g_ActiveThcConfig.ThcEnabled != 0; }

}  // namespace

void CMainFrame::RegisterDialogCommands() {
    m_Commands.Register(cmd::kButtons, [this] {
        // ButtonSet() is tested apart from the menu state because the dialog takes the set by
        // reference and a null pointer must not be dereferenced.
        if (!ButtonOptionsAllowed() || m_View->ButtonSet() == nullptr) return;
        CButtonOptionsDlg dialog(*m_View->ButtonSet(), this);
        dialog.exec();
    }, [] { return Enabled(ButtonOptionsAllowed()); });
    m_Commands.Register(cmd::kDacCalibration, [this] { OpenDacCalibration(this); });
    m_Commands.Register(cmd::kThcConfiguration, [this] {
        // The menu state below follows ThcOn() alone, so a busy machine has to be turned away
        // here, without a message.
        if (IsMachineBusy()) return;
        // The target stays empty unless SetThcConfigurationTarget was called, which the
        // constructor does only when g_ThcWindow exists. With ThcEnabled set but no target,
        // control falls through to the message box.
        if (ThcOn() && m_ThcConfigure) {
            m_ThcConfigure();
            return;
        }
        platform::GetOperatorPrompt().MessageBox(TranslateText("THC feature is not setup."), TranslateText("Error"),
                                                 {platform::BoxButtons::Ok, platform::BoxIcon::Error});
    }, [] { return Enabled(ThcOn()); });
}
