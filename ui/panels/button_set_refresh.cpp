// The button panel's 100 ms refresh: lamp buttons redrawn only when what they show
// changed, and the input lamps painted in the panel's paint event.
#include <QPainter>

#include "data/settings/settings_runtime.h"
#include "data/settings/settings_screen.h"
#include "motion/run_control.h"
#include "jobs/job_runner.h"
#include "data/shared/controller_access.h"
#include "data/shared/shared_fields.h"
#include "motion/state.h"
#include "ui/panels/button_edges.h"
#include "ui/panels/button_set.h"
#include "ui/core/jobs/document_outputs.h"
#include "ui/core/view/replay_screen.h"
#include "ui/panels/smart_button.h"

namespace {

// Keeps the panel's lamps in step with the machine. Refresh polls the sources: output,
// virtual-input and state buttons are compared with what was last shown and redrawn on a
// difference or when forced, while input lamps are merely marked for repainting. paintEvent then
// reads the inputs and paints the lamps, so their state is taken at paint time. The copies of
// ports, laser state and virtual inputs carry the comparison from one refresh to the next.
constexpr int kPortCount = 16;
constexpr int kLampWidthPx = 16;
constexpr int kMaxLamps = 64;

// The layout's third colour entry serves here as a switch: any value but zero turns borders on.
bool BordersOn() { return g_ScreenLayout.colours[2] != 0; }

// The box and the lamp strip of one input lamp.
template <typename Lamp>
void PaintLamp(QPainter& painter, const Lamp& lamp, bool on, const QColor& face) {
    // The strip starts where the box ends. A lamp at x 10 with width 100 has its box on pixels 10
    // to 109 and its strip on 110 to 125; the strip's fill covers 112 to 122, leaving room for the
    // edge.
    const QRect box(lamp.x, lamp.y, lamp.width, lamp.height);
    const QRect strip(lamp.x + lamp.width, lamp.y, kLampWidthPx, lamp.height);
    // Kept so the caption gets the layout's text colour back, whatever pen the edge drawing leaves
    // behind.
    const QPen text = painter.pen();
    for (const QRect& area : {box, strip}) {
        if (BordersOn()) ui::DrawEtchedEdge(painter, area);
    }
    painter.setPen(text);
    painter.fillRect(QRect(QPoint(box.left() + 2, box.top() + 2), QPoint(box.right() - 3, box.bottom() - 3)), face);
    painter.drawText(QRect(lamp.x + 4, lamp.y + 2, lamp.width - 6, lamp.height - 4), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(lamp.text));
    painter.fillRect(QRect(QPoint(strip.left() + 2, strip.top() + 2), QPoint(strip.right() - 3, strip.bottom() - 3)),
                     ui::ToLayoutColour(uicore::LampColour(lamp.colourScheme, on)));
}

template <typename Lamp>
void UpdateLamps(QWidget& panel, const std::vector<Lamp>& lamps) {
    int drawn = 0;
    for (const Lamp& lamp : lamps) {
        if (lamp.input <= 0) continue;
        // Lamps without an input are skipped before counting, as in paintEvent, so both stop at
        // the same 64th lamp.
        if (++drawn > kMaxLamps) break;
        panel.update(QRect(lamp.x, lamp.y, lamp.width + kLampWidthPx, lamp.height));
    }
}

}  // namespace

void CButtonSet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor face = ui::LayoutMainColour(palette());
    painter.fillRect(rect(), face);
    painter.setPen(ui::ToLayoutColour(static_cast<std::uint32_t>(g_ScreenLayout.colours[1])));
    int drawn = 0;
    for (const AuxInInfo& lamp : m_Records.auxIns) {
        if (lamp.input > 0 && ++drawn <= kMaxLamps) PaintLamp(painter, lamp, uicore::AuxInputOn(lamp.input), face);
    }
    // Each of the two lists has its own limit of 64, so the count starts again.
    drawn = 0;
    for (const VirtualInInfo& lamp : m_Records.virtualIns) {
        if (lamp.input > 0 && ++drawn <= kMaxLamps) PaintLamp(painter, lamp, uicore::VirtualInputOn(lamp.input), face);
    }
}

void CButtonSet::DrawAuxInIndicators() { UpdateLamps(*this, m_Records.auxIns); }
void CButtonSet::DrawVirtualInIndicators() { UpdateLamps(*this, m_Records.virtualIns); }

void CButtonSet::RefreshOutputButtons(int force) {
    bool changed = false;
    // Without shared memory no port is read, and only a forced call gets past the test below.
    for (int port = 0; port < kPortCount && g_SharedMemory != nullptr; ++port) {
        const auto word = static_cast<std::uint32_t>(LockedLoad(g_SharedMemory, shm::PortWritten, port));
        // One changed port or a new laser state is enough to redraw the whole group. The loop
        // still runs to the end so that every port's copy is brought up to date.
        if (force != 0 || word != m_PortCopies[port] || g_ScreenCopies.laserState != m_LaserCopy) {
            m_PortCopies[port] = word;
            m_LaserCopy = g_ScreenCopies.laserState;
            changed = true;
        }
    }
    if (force != 0) changed = true;
    if (!changed) return;
    for (CSmartButton* b : m_OutputButtons) {
        const int number = b->Number();
        // Button number 0 shows the laser state; other numbers show the output of that number.
        b->SetLit(number == 0 ? (m_LaserCopy != 0 ? 1 : 0) : (uicore::IsOutputActive(number) != 0 ? 1 : 0));
        b->update();
    }
}

void CButtonSet::RefreshVirtualInputButtons(int force) {
    // Both words must be unchanged to skip the redraw, since a button's input may lie in either.
    if (force == 0 && g_VirtualInputs[0] == m_VirtualCopies[0] && g_VirtualInputs[1] == m_VirtualCopies[1]) return;
    m_VirtualCopies[0] = g_VirtualInputs[0];
    m_VirtualCopies[1] = g_VirtualInputs[1];
    for (CSmartButton* b : m_VirtualInputButtons) {
        b->SetLit(uicore::VirtualInputOn(b->Number()) ? 1 : 0);
        b->update();
    }
}

void CButtonSet::RefreshStateButtons(int force) {
    for (CSmartButton* b : m_StateButtons) {
        const int lit = uicore::StateButtonLit(b->Number()) ? 1 : 0;
        // The button's own lit value serves as the last shown state, so each button is redrawn on
        // its own change.
        if (force == 0 && lit == b->Lit()) continue;
        b->SetLit(lit);
        b->update();
    }
}

void CButtonSet::RefreshJobCommandButtons() {
    for (CSmartButton* b : m_JobCommandButtons) {
        // Number 3 shows the pause and number 6 single-step mode; other job buttons keep the lamp
        // they have.
        if (b->Number() == 3) b->SetLit(IsPaused() ? 1 : 0);
        if (b->Number() == 6) b->SetLit(g_SingleStepState != 0 ? 1 : 0);
    }
}

void CButtonSet::Refresh() {
    DrawAuxInIndicators();
    DrawVirtualInIndicators();
    RefreshOutputButtons(0);
    RefreshVirtualInputButtons(0);
    RefreshStateButtons(0);
    RefreshJobCommandButtons();
}
