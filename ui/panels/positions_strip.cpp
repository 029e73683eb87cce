// The stored-positions strip.
#include "ui/panels/positions_strip.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionFrame>
#include <QThread>

#include <cstring>
#include <optional>

#include "data/settings/settings_tools.h"
#include "data/settings/stored_positions.h"
#include "data/texts/texts.h"
#include "files/user_data/positions.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/dialogs/position_sheet_rules.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/panels/position_panel_style.h"

namespace {

constexpr int kFontPoints = 8;
constexpr int kKindAbsolute = 0;

CColorButton* MakeButton(QWidget* parent, int id, const char* text, const QRect& place) {
    auto* button = ui::WithControlId(id, new CColorButton(QString::fromUtf8(TranslateText(text)), parent));
    button->m_Style = CColorButton::kPushButton;
    const QColor main = panelstyle::MainColour(parent->palette());
    // Packed with red in the low byte: red 240, green 200 and blue 16 give 0x10C8F0. The lit and
    // dark colours are the same, so the button's face doesn't depend on its lit state.
    button->m_LitColour = button->m_DarkColour =
        static_cast<std::uint32_t>(main.red() | (main.green() << 8) | (main.blue() << 16));
    button->m_TextColour = panelstyle::TextColour();
    button->setGeometry(place);
    return button;
}

}  // namespace

CCncPositionsDisp::CCncPositionsDisp(Targets targets, QWidget* parent) : QWidget(parent), m_Targets(std::move(targets)) {
    setObjectName("StoredPositions");
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    setPalette(colours);
    QFont small = font();
    small.setPointSize(kFontPoints);
    setFont(small);
    m_Combo = ui::WithControlId(ui::kStripCombo, new QComboBox(this));
    m_Combo->setGeometry(5, 2, 160, 21);
    m_Combo->setMaxVisibleItems(8);
    m_Edit = MakeButton(this, ui::kStripEdit, "Edit", QRect(170, 5, 40, 15));
    m_Go = MakeButton(this, ui::kStripGo, "Go", QRect(215, 5, 40, 15));
    connect(m_Edit, &QAbstractButton::clicked, this, &CCncPositionsDisp::EditSelected);
    connect(m_Go, &QAbstractButton::clicked, this, &CCncPositionsDisp::GoToSelected);
    // This signal comes only from the operator's choice, not from setCurrentIndex, so
    // RefillPositions never moves the focus.
    connect(m_Combo, &QComboBox::activated, this, [this] {
        if (m_Targets.focusMain) m_Targets.focusMain();
    });
}

CCncPositionsDisp::~CCncPositionsDisp() = default;

QWidget* CCncPositionsDisp::EditButton() const { return m_Edit; }
QWidget* CCncPositionsDisp::GoButton() const { return m_Go; }

void CCncPositionsDisp::RefillPositions() {
    m_Combo->clear();
    if (g_PositionRecords != nullptr) {
        // Records count from 1 and combo entries from 0, with the homes directly behind the
        // positions: given 3 positions and 2 homes, entry 3 is record 4, the first home. Without
        // records the list stays empty.
        for (int record = 1; record <= g_PositionCount + g_HomeCount; ++record) {
            m_Combo->addItem(QString::fromStdString(uicore::RecordDisplayText(g_PositionRecords[record])));
        }
    }
    // Clearing the list loses its choice, so the entry last used with Edit or Go is put back. If
    // the list has become too short, for instance selection 4 with 4 entries left, nothing is
    // selected.
    m_Combo->setCurrentIndex(m_Selection < m_Combo->count() ? m_Selection : -1);
}

void CCncPositionsDisp::EditSelected() {
    // Remembered before the editor is called, so that a refill caused by the edit can select the
    // same entry again. The index is -1 when nothing is selected.
    m_Selection = m_Combo->currentIndex();
    const uicore::StripEdit target = uicore::StripEditTarget(m_Selection, g_PositionCount, g_HomeCount);
    if (m_Targets.editEntry) m_Targets.editEntry(target.command, target.index);
    if (m_Targets.focusMain) m_Targets.focusMain();
}

void CCncPositionsDisp::GoToSelected() {
    m_Selection = m_Combo->currentIndex();
    // Only a stored position can be local, never a home. The tests for null records and for the
    // range come first because they guard the array access; with 3 positions, entry 2 reads record
    // 3 and entry 3 is already a home.
    const bool local = g_PositionRecords != nullptr && m_Selection >= 0 && m_Selection < g_PositionCount &&
                       g_PositionRecords[m_Selection + 1].kind != kKindAbsolute;
    // An empty result submits nothing, but the focus goes back to the main view either way.
    const std::optional<std::string> line = uicore::StripGoLine(m_Selection, g_PositionCount, g_HomeCount, local);
    if (line && m_Targets.submit) m_Targets.submit(*line);
    if (m_Targets.focusMain) m_Targets.focusMain();
}

void CCncPositionsDisp::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!panelstyle::BordersOn()) return;
    QPainter painter(this);
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.frameShape = QFrame::Box;
    frame.state |= QStyle::State_Sunken;
    frame.lineWidth = 1;
    frame.midLineWidth = 1;
    style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
}

// Returns null when the layout has the strip switched off, so callers must allow for that.
// Otherwise the view is the parent and deletes the strip with itself.
CCncPositionsDisp* CreatePositionsStrip(QWidget* view, CCncPositionsDisp::Targets targets) {
    const uicore::SideWindowPlace& place = g_ScreenLayoutExtras.storedPositions;
    if (!place.on) return nullptr;
    auto* strip = new CCncPositionsDisp(std::move(targets), view);
    strip->setGeometry(place.x, place.y, ui::kStripWidth, ui::kStripHeight);
    strip->RefillPositions();
    strip->show();
    return strip;
}

void WatchPositionsSaves(QWidget* owner, std::function<void()> saved) {
    // The hook can outlive the owner, for example in a call already queued, so it holds a guarded
    // pointer that turns null when the owner goes.
    QPointer<QWidget> guard(owner);
    g_Positions.SetPositionsSavedHook([guard, saved = std::move(saved)] {
        QCoreApplication* app = QCoreApplication::instance();
        if (app == nullptr) return;
        auto run = [guard, saved] {
            if (!guard.isNull()) saved();
        };
        // A save may be reported from another thread. The callback then goes through the
        // application's event queue, and the owner is checked only when it runs there, not when it
        // is queued. On the application's own thread it runs at once.
        if (QThread::currentThread() == app->thread()) {
            run();
        } else {
            QMetaObject::invokeMethod(app, run, Qt::QueuedConnection);
        }
    });
    // Takes the hook out with its owner, so later saves no longer reach a callback whose targets
    // may be gone.
    QObject::connect(owner, &QObject::destroyed, [] { g_Positions.SetPositionsSavedHook({}); });
}
