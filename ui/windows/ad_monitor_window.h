// The A/D monitor's side window: the meter's value and, when the layout asks for them,
// its low and high limits. The view creates it from the layout's ADMonitor record and
// hands it UM_ADMON_METER. Screen thread only.
#pragma once

#include <QWidget>

#include <cstdint>

class QLabel;

class CCncADMonWindow : public QWidget {
    Q_OBJECT
public:
    // The view's child window id.
    static constexpr int kWindowId = 32850;

    explicit CCncADMonWindow(QWidget* parent);
    ~CCncADMonWindow() override;

    // Builds the rows at the layout's place: the value row, then the Min row when
    // `minRow`, then the Max row when `maxRow`.
    void Create(int x, int y, bool minRow, bool maxRow);
    // "Amps:" or "Volts:" by the meter's type, "Min:", "Max:".
    void SetLabels();
    // The stored reading and the limits into the boxes.
    void ShowReading();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row {
        QLabel* label = nullptr;
        QLabel* box = nullptr;
    };
    Row MakeRow(int top, const char* name);

    Row m_Value;
    Row m_Min;
    Row m_Max;
};

// The view's one panel while it exists, else null.
extern CCncADMonWindow* g_AdMonWindow;

// Builds g_AdMonWindow on `view` when the layout placed the A/D window and sets the
// meter's panel flag; nothing otherwise.
void CreateAdMonitorWindow(QWidget* view);

// The view's UM_ADMON_METER: the reading stored and shown on the panel, notice 16 for a
// meter that did not answer. True when the view must forget the thread ((-1, -1)).
bool HandleAdMonitorMessage(std::intptr_t wParam, std::intptr_t lParam);
