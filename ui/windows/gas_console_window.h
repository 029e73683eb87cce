// The gas console's side window: the console's state in words, refreshed with the
// view's controls, and the buttons that open the gas console error dialogs while no job
// runs. The view creates it from the layout's AGasWindow record for dialects 1 and 3.
// Screen thread only.
#pragma once

#include <QWidget>

#include <cstdint>

class CColorButton;
class QLabel;

class CCncAutoGasWindow : public QWidget {
    Q_OBJECT
public:
    // The view's child window id and the buttons' control ids.
    static constexpr int kWindowId = 32864;
    static constexpr int kShowErrorListId = 1001;
    static constexpr int kShowLastErrorId = 1002;

    explicit CCncAutoGasWindow(QWidget* parent);
    ~CCncAutoGasWindow() override;

    // Builds the title, the value box and the two buttons at the layout's place.
    void Create(int x, int y);
    // The title by dialect and the buttons' captions, translated.
    void InitDisplay();
    // g_AutoGasStatus in words, translated, into the value box.
    void RefreshStatus();

    // Each opens its dialog modally unless the machine is busy; the keyboard focus then
    // goes back to the view either way.
    virtual void OnShowLastError();
    virtual void OnShowErrorList();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CColorButton* MakeButton(int id, int top);

    QLabel* m_Title = nullptr;
    QLabel* m_Value = nullptr;
    CColorButton* m_LastError = nullptr;
    CColorButton* m_ErrorList = nullptr;
};

// The view's one panel while it exists, else null.
extern CCncAutoGasWindow* g_AutoGasWindow;

// Builds g_AutoGasWindow on `view` when the console is on, its dialect has a panel and
// the layout placed it; nothing otherwise.
void CreateAutoGasWindow(QWidget* view);
