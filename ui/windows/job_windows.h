// The job window, the job count window and the counter windows: small read-only panels
// the view places where the screen layout has their records. The job bookkeeping
// commands and the job's end reach them through the job window hooks, which hand every
// value to the screen's thread; a value for a window the layout lacks goes nowhere.
#pragma once

#include <QWidget>

#include <vector>

class QLabel;

// The common frame: labels on the main colour, value boxes on the box colour.
class CJobPanelWindow : public QWidget {
    Q_OBJECT
public:
    explicit CJobPanelWindow(QWidget* parent, const char* name);

protected:
    struct Rect {
        int left, top, right, bottom;
    };
    QLabel* AddLabel(const char* text, Rect r);
    QLabel* AddValue(Rect r, bool rightAligned);
    static void ShowNumber(QLabel* field, int n);
    void paintEvent(QPaintEvent* event) override;
};

class CCncJobWindow : public CJobPanelWindow {
    Q_OBJECT
public:
    static constexpr int kWindowId = 32842;
    explicit CCncJobWindow(QWidget* parent);
    void SetJobText(const QString& text);
    void SetTotal(int n) { ShowNumber(m_Total, n); }
    void SetPerRun(int n) { ShowNumber(m_PerRun, n); }
    void SetCut(int n) { ShowNumber(m_Cut, n); }
    void SetSides(int n) { ShowNumber(m_Sides, n); }

private:
    QLabel* m_Job;
    QLabel* m_Total;
    QLabel* m_Cut;
    QLabel* m_PerRun;
    QLabel* m_Sides;
};

class CCncJobCountWindow : public CJobPanelWindow {
    Q_OBJECT
public:
    static constexpr int kWindowId = 32861;
    explicit CCncJobCountWindow(QWidget* parent);
    void SetJobText(const QString& text);
    void SetTotal(int n) { ShowNumber(m_Total, n); }

private:
    QLabel* m_Job;
    QLabel* m_Total;
};

class CCncCounterWindow : public CJobPanelWindow {
    Q_OBJECT
public:
    static constexpr int kFirstWindowId = 32868;
    CCncCounterWindow(QWidget* parent, int index);
    void SetLabel(const QString& text);
    void SetValue(int n) { ShowNumber(m_Number, n); }

private:
    QLabel* m_Label;
    QLabel* m_Number;
};

// The view's windows while they exist, else null.
extern CCncJobWindow* g_JobWindow;
extern CCncJobCountWindow* g_JobCountWindow;
extern CCncCounterWindow* g_CounterWindows[10];

// Builds the windows the layout places on `view` with their current values, and
// registers the job window hooks.
void CreateJobWindows(QWidget* view);
