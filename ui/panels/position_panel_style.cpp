// Position panel colours, options and children.
#include "ui/panels/position_panel_style.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

#include "data/settings/settings_screen.h"
#include "ui/panels/colour_controls.h"

namespace panelstyle {

QColor MainColour(const QPalette& system) {
    const int colour = g_ScreenLayout.backgroundColour;
    if (colour == app::kSystemButtonFace) return system.color(QPalette::Button);
    return ToQColor(static_cast<std::uint32_t>(colour));
}

std::uint32_t BoxColour() { return static_cast<std::uint32_t>(g_ScreenLayout.colours[0]); }
std::uint32_t TextColour() { return static_cast<std::uint32_t>(g_ScreenLayout.colours[1]); }
// The third entry of the colour array is used as a switch and not as a colour: any nonzero value
// turns the borders on.
bool BordersOn() { return g_ScreenLayout.colours[2] != 0; }

int Decimals() {
    const int decimals = g_ScreenLayout.options[1];
    // A value out of range falls back to 3 and is not moved to the nearest limit: 1 and 5 both
    // give 3.
    return decimals >= 2 && decimals <= 4 ? decimals : 3;
}

// Here the nearest limit is taken: -1 gives 0 and 7 gives 2.
int FeedDisplay() { return std::clamp(g_ScreenLayout.options[2], 0, 2); }

QLabel* MakeField(QWidget* parent, const QString& name) {
    auto* field = new QLabel(parent);
    field->setObjectName(name);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setAutoFillBackground(true);
    // The frame is decided when the field is made; a later change of the layout's border switch
    // doesn't reach existing fields.
    if (BordersOn()) field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->hide();
    return field;
}

CColorButton* MakeToggle(QWidget* parent, int id, std::uint32_t onColour, std::uint32_t offColour) {
    auto* toggle = new CColorButton(QString(), parent);
    toggle->setObjectName(QString("Toggle%1").arg(id));
    toggle->m_Style = CColorButton::kColourField;
    toggle->m_LitColour = onColour;
    toggle->m_DarkColour = offColour;
    toggle->m_TextColour = 0;
    // Lit from the start, so RefreshPositions counts both offsets until the operator switches one
    // off.
    toggle->m_Lit = 1;
    return toggle;
}

void PaintSunkenEdge(QWidget* window, int lineWidth) {
    if (!BordersOn()) return;
    // Opens its own painter on the window, so call it from that window's paintEvent while no other
    // painter is active on it.
    QPainter painter(window);
    QStyleOptionFrame edge;
    edge.initFrom(window);
    edge.frameShape = QFrame::StyledPanel;
    edge.state |= QStyle::State_Sunken;
    edge.lineWidth = lineWidth;
    window->style()->drawPrimitive(QStyle::PE_Frame, &edge, &painter, window);
}

}  // namespace panelstyle

