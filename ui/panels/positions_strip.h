// The stored-positions strip (child 32838 of the view, when the layout file places it): a
// drop-down list of the positions and homes, Edit opens the sheet at the chosen entry and
// Go runs the move to it.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class CColorButton;
class QComboBox;

namespace ui {
inline constexpr int kStripCombo = 1086;
inline constexpr int kStripEdit = 1084;
inline constexpr int kStripGo = 1085;
inline constexpr int kStripWidth = 260;
inline constexpr int kStripHeight = 25;
}  // namespace ui

class CCncPositionsDisp : public QWidget {
    Q_OBJECT
public:
    // What the strip asks of the view: a command to run with its chosen index set first,
    // a line to submit, and the focus given back.
    struct Targets {
        std::function<void(int command, int index)> editEntry;
        std::function<void(const std::string& line)> submit;
        std::function<void()> focusMain;
    };

    CCncPositionsDisp(Targets targets, QWidget* parent);
    ~CCncPositionsDisp() override;

    // Empties the list, adds the positions and homes and selects the saved selection.
    void RefillPositions();
    void EditSelected();
    void GoToSelected();

    QComboBox* Combo() const { return m_Combo; }
    QWidget* EditButton() const;
    QWidget* GoButton() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Targets m_Targets;
    QComboBox* m_Combo = nullptr;
    CColorButton* m_Edit = nullptr;
    CColorButton* m_Go = nullptr;
    int m_Selection = 0;
};

// The strip of the layout file, or null when the layout places none.
CCncPositionsDisp* CreatePositionsStrip(QWidget* view, CCncPositionsDisp::Targets targets);

// Runs `saved` on `owner`'s thread after every save of SPOS.POS, whichever thread saved it,
// for as long as `owner` lives.
void WatchPositionsSaves(QWidget* owner, std::function<void()> saved);
