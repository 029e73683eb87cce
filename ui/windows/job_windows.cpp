// The job, job count and counter windows.
#include "ui/windows/job_windows.h"

#include <QApplication>
#include <QLabel>

#include "data/state/counters.h"
#include "data/texts/texts.h"
#include "machine/job_list_commands.h"
#include "machine/job_window_hooks.h"
#include "ui/panels/colour_controls.h"
#include "ui/core/panels/screen_layout.h"
#include "ui/panels/position_panel_style.h"

// Builds small panels that show job data, and keeps them current from calls that may arrive on
// other threads. CreateJobWindows makes the panels the layout switches on, stores them in the
// globals below and installs the three hook functions. A hook packs its value into a lambda,
// OnScreenThread passes that to the application's thread, and only there is the global looked up
// and the box written. Since the panels are also built and destroyed on that thread, the pointers
// need no lock. Each pointer returns to null when its window is destroyed, so a late value is
// dropped.
CCncJobWindow* g_JobWindow = nullptr;
CCncJobCountWindow* g_JobCountWindow = nullptr;
CCncCounterWindow* g_CounterWindows[10] = {};

namespace {

constexpr int kFontPoints = 8;
constexpr int kLabelTextSize = 20;

// Reads the bytes as UTF-8 and keeps the result only if encoding it again gives the same bytes;
// otherwise each byte becomes one Latin-1 character. A lone byte E9 decodes to the replacement
// character, which encodes as EF BF BD, so the test fails and the text becomes "é".
QString FromBytes(const char* text) {
    const QByteArray bytes(text);
    const QString utf8 = QString::fromUtf8(bytes);
    return utf8.toUtf8() == bytes ? utf8 : QString::fromLatin1(bytes);
}

// Runs `show` on the screen's thread, at once when already there.
template <typename F>
void OnScreenThread(F show) {
    // Without an application object there is no thread to hand the call to, so the value is
    // dropped.
    if (qApp == nullptr) return;
    QMetaObject::invokeMethod(qApp, std::move(show), Qt::AutoConnection);
}

// The text is converted before the call is handed over, so the lambda owns its copy and the caller
// may reuse its buffer even while the update is still queued.
void HookJobText(int window, const char* text) {
    OnScreenThread([window, value = FromBytes(text)] {
        // The pointer is tested when the lambda runs, not when it is queued, because the window
        // can go away in between.
        if (window == machine::kJobWindow && g_JobWindow != nullptr) g_JobWindow->SetJobText(value);
        if (window == machine::kJobCountWindow && g_JobCountWindow != nullptr) g_JobCountWindow->SetJobText(value);
    });
}

void HookNumber(int window, machine::JobWindowField field, int n) {
    OnScreenThread([window, field, n] {
        using F = machine::JobWindowField;
        // The count window has a box for the total only, so its other fields are ignored. Any
        // other window number falls through to the job window.
        if (window == machine::kJobCountWindow) {
            if (g_JobCountWindow != nullptr && field == F::kTotal) g_JobCountWindow->SetTotal(n);
            return;
        }
        if (g_JobWindow == nullptr) return;
        switch (field) {
            case F::kTotal: g_JobWindow->SetTotal(n); break;
            case F::kPerRun: g_JobWindow->SetPerRun(n); break;
            case F::kCut: g_JobWindow->SetCut(n); break;
            case F::kSides: g_JobWindow->SetSides(n); break;
        }
    });
}

void HookCounter(int index, int n) {
    OnScreenThread([index, n] {
        // The range test comes first, as it guards the array access: 0 to 9 are valid.
        if (index >= 0 && index < 10 && g_CounterWindows[index] != nullptr) g_CounterWindows[index]->SetValue(n);
    });
}

}  // namespace

CJobPanelWindow::CJobPanelWindow(QWidget* parent, const char* name) : QWidget(parent) {
    setObjectName(name);
    // Makes Qt fill the panel with the palette's Window colour set below.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, panelstyle::MainColour(colours));
    setPalette(colours);
    QFont small = font();
    small.setPointSize(kFontPoints);
    setFont(small);
}

// Translates the text and places it as a child, which the panel deletes with itself. Right and
// bottom are exclusive edges: {10, 5, 45, 23} gives a label 35 wide and 18 high.
QLabel* CJobPanelWindow::AddLabel(const char* text, Rect r) {
    auto* label = new QLabel(QString::fromUtf8(TranslateText(text)), this);
    label->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    label->setWordWrap(false);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    label->setPalette(colours);
    return label;
}

QLabel* CJobPanelWindow::AddValue(Rect r, bool rightAligned) {
    auto* field = new QLabel(this);
    field->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without its own fill the box would show the panel's colour behind the number.
    field->setAutoFillBackground(true);
    field->setAlignment((rightAligned ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    QPalette colours = field->palette();
    colours.setColor(QPalette::Window, ToQColor(panelstyle::BoxColour()));
    colours.setColor(QPalette::WindowText, ToQColor(panelstyle::TextColour()));
    field->setPalette(colours);
    return field;
}

void CJobPanelWindow::ShowNumber(QLabel* field, int n) { field->setText(QString::number(n)); }

void CJobPanelWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    panelstyle::PaintSunkenEdge(this);
}

CCncJobWindow::CCncJobWindow(QWidget* parent) : CJobPanelWindow(parent, "JobWindow") {
    AddLabel("Job:", {10, 5, 45, 23});
    m_Job = AddValue({45, 5, 250, 23}, false);
    m_Job->setObjectName("Job");
    AddLabel("Total:", {10, 30, 45, 48});
    m_Total = AddValue({45, 30, 95, 48}, true);
    m_Total->setObjectName("Total");
    AddLabel("Cut:", {10, 50, 45, 68});
    m_Cut = AddValue({45, 50, 95, 68}, true);
    m_Cut->setObjectName("Cut");
    AddLabel("Per Run:", {145, 30, 200, 48});
    m_PerRun = AddValue({200, 30, 250, 48}, true);
    m_PerRun->setObjectName("PerRun");
    AddLabel("Sides:", {145, 50, 200, 68});
    m_Sides = AddValue({200, 50, 250, 68}, true);
    m_Sides->setObjectName("Sides");
    // The boxes end at 250 across and 68 down, which leaves a margin of 10 on the right and 7
    // below.
    resize(260, 75);
}

void CCncJobWindow::SetJobText(const QString& text) { m_Job->setText(text); }

CCncJobCountWindow::CCncJobCountWindow(QWidget* parent) : CJobPanelWindow(parent, "JobCountWindow") {
    AddLabel("Job:", {10, 5, 45, 23});
    m_Job = AddValue({45, 5, 180, 23}, false);
    m_Job->setObjectName("Job");
    AddLabel("Total:", {10, 30, 45, 48});
    m_Total = AddValue({45, 30, 95, 48}, true);
    m_Total->setObjectName("Total");
    resize(190, 55);
}

void CCncJobCountWindow::SetJobText(const QString& text) { m_Job->setText(text); }

CCncCounterWindow::CCncCounterWindow(QWidget* parent, int index)
    : CJobPanelWindow(parent, QString("CounterWindow%1").arg(index).toUtf8().constData()) {
    m_Label = AddLabel("", {10, 5, 55, 23});
    m_Label->setObjectName("Label");
    m_Number = AddValue({60, 3, 110, 20}, true);
    m_Number->setObjectName("Number");
    resize(120, 25);
}

void CCncCounterWindow::SetLabel(const QString& text) { m_Label->setText(text); }

// Must run on the application's thread, as it creates widgets. It can be called again: a window
// that still exists is skipped and not moved, and one that was destroyed is built anew.
void CreateJobWindows(QWidget* view) {
    const uicore::ScreenLayoutExtras& layout = g_ScreenLayoutExtras;
    if (layout.jobWindow.on && g_JobWindow == nullptr) {
        g_JobWindow = new CCncJobWindow(view);
        // Clears the global when the window goes, also when its parent deletes it; otherwise the
        // hooks would write through a dangling pointer.
        QObject::connect(g_JobWindow, &QObject::destroyed, [] { g_JobWindow = nullptr; });
        g_JobWindow->move(layout.jobWindow.x, layout.jobWindow.y);
        g_JobWindow->show();
    }
    if (layout.jobCountWindow.on && g_JobCountWindow == nullptr) {
        g_JobCountWindow = new CCncJobCountWindow(view);
        QObject::connect(g_JobCountWindow, &QObject::destroyed, [] { g_JobCountWindow = nullptr; });
        g_JobCountWindow->move(layout.jobCountWindow.x, layout.jobCountWindow.y);
        // With counting off, the boxes stay blank until a hook sends a value.
        if (g_JobCount.countingOn != 0) {
            g_JobCountWindow->SetJobText(FromBytes(g_JobCount.text));
            g_JobCountWindow->SetTotal(g_JobCount.count);
        }
        g_JobCountWindow->show();
    }
    // The loop bound must not exceed 10, the size of g_CounterWindows.
    for (int i = 0; i < uicore::kCounterWindows; ++i) {
        const uicore::CounterWindowPlace& place = layout.counters[i];
        if (!place.on || g_CounterWindows[i] != nullptr) continue;
        auto* window = new CCncCounterWindow(view, i);
        g_CounterWindows[i] = window;
        QObject::connect(window, &QObject::destroyed, [i] { g_CounterWindows[i] = nullptr; });
        window->move(place.x, place.y);
        // Keeps at most the first 20 bytes of the label; a shorter one stays whole.
        window->SetLabel(FromBytes(place.label.substr(0, kLabelTextSize).c_str()));
        window->SetValue(g_Counters[i]);
        window->show();
    }
    // Set even when no window was built, since the hook functions check for null themselves.
    g_JobWindowHooks.setJobText = HookJobText;
    g_JobWindowHooks.setNumber = HookNumber;
    g_JobWindowHooks.setCounter = HookCounter;
}
