// The view's screen layout: CncScrn.ini read before the view's children exist, and the
// button panel built at the first update.
#include <QFont>

#include "data/settings/settings.h"
#include "data/settings/settings_devices.h"
#include "data/settings/settings_limits.h"
#include "data/settings/settings_screen.h"
#include "data/texts/texts.h"
#include "platform/files.h"
#include "platform/operator_services.h"
#include "ui/view/cnc_view.h"
#include "ui/core/view/jog_modes.h"

namespace {

// The rapid mode button pressed when the panel is built; unlike the jog mode, it is not taken from
// a setting.
constexpr int kRapidModeAtStart = 5;
constexpr int kButtonFontPoints = 8;

// Only the title is translated here; the text is shown as the caller passes it.
void ShowLayoutError(const std::string& text) {
    platform::BoxStyle style;
    style.icon = platform::BoxIcon::Error;
    platform::GetOperatorPrompt().MessageBox(text, TranslateText("Error"), style);
}

}  // namespace

void CncView::ReadLayoutFile() {
    // Both resets come before the read, so nothing from an earlier layout mixes with what the file
    // sets.
    ResetScreenLayoutExtras();
    uicore::ResetJogModeBookkeeping();
    uicore::LayoutSwitches switches;
    switches.tableExtentsSet = uicore::TableExtentsSet(g_TableExtents);
    switches.adMonitorOption = g_AdMonitor.type != 0;
    // From here on the switches hold addresses, so the reader works on the live settings
    // themselves; the two above are plain values.
    switches.pathDrawing = &g_GraphicsEnabled;
    switches.thcEnabled = &g_ActiveThcConfig.ThcEnabled;
    switches.thcPanelWanted = &g_ActiveThcConfig.ThcPanelWanted;
    switches.gasConsoleOn = &g_AutoGasSettings.configured;
    switches.lhcOn = &g_LhcSettings.configured;
    const std::string path = platform::JoinPath(g_ProgramFolder, "CncScrn.ini");
    const uicore::LayoutReadResult result =
        uicore::ReadScreenLayout(path, g_ScreenLayoutExtras, g_ButtonSetRecords, switches);
    if (result.missing) ShowLayoutError(uicore::LayoutMissingText());
    if (result.unreadable) ShowLayoutError(uicore::LayoutUnreadableText());
    if (result.errorLine != 0) ShowLayoutError(uicore::LayoutErrorText(result.errorLine));
    uicore::LayoutFrames(g_ButtonSetRecords);
}

void CncView::CreateButtonSet() {
    const ScreenRect& r = g_ScreenLayout.rects[uicore::kButtonSetRect];
    EnableSliderSlots();
    m_ButtonSet = new CButtonSet(this, *this);
    // QRect built from two points includes both corners, while right and bottom lie just outside
    // the panel. With left 10 and right 110 the panel covers 10 to 109, a width of 100.
    m_ButtonSet->setGeometry(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    m_ButtonSet->Create(g_ButtonSetRecords);
    QFont font = m_ButtonSet->font();
    font.setPointSize(kButtonFontPoints);
    m_ButtonSet->setFont(font);
    m_ButtonSet->show();
    // Puts the panel beneath its sibling widgets, so it does not cover those that share its area.
    m_ButtonSet->lower();
    // 0 means no default was chosen yet; a default already set is kept.
    if (uicore::g_DefaultJogMode == 0) uicore::g_DefaultJogMode = uicore::StartJogMode();
    // The buttons must exist before they can be pressed, so this follows Create.
    m_ButtonSet->PressJogModeButton(uicore::g_DefaultJogMode);
    m_ButtonSet->PressRapidModeButton(kRapidModeAtStart);
    m_ButtonSet->RefreshOutputButtons(1);
    m_ButtonSet->RefreshVirtualInputButtons(1);
    m_ButtonSet->RefreshStateButtons(1);
}
