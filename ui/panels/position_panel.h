// The position panel of the main view: one row per axis with its letter, position, feed
// and offset toggles, the mode line and override percentage above, the override slider
// beside and the limit marks beside the letters.
//
// It reads everything itself: the engine's step counters and the limit inputs through
// the shared block, the commanded positions and settings from their globals, what the
// display replay showed from the screen copies. Screen thread only.
#pragma once

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>

#include "ui/core/panels/position_format.h"
#include "ui/core/panels/position_rows.h"
#include "ui/core/view/replay_screen.h"

class CColorButton;
class QLabel;
class QSlider;

class CPosDisp : public QWidget, public ReplayPanels {
    Q_OBJECT
public:
    // The view's child window id.
    static constexpr int kWindowId = 32833;
    static constexpr int kLocalToggleFirstId = 1000;
    static constexpr int kWorkToggleFirstId = 1050;

    explicit CPosDisp(QWidget* parent = nullptr);

    // Milliseconds of the screen's clock; tests give a virtual one.
    using Clock = std::function<std::int64_t()>;
    void SetClock(Clock clock) { m_Clock = std::move(clock); }
    // The view's focus target after a toggle or the slider was used.
    void SetFocusTarget(QWidget* target) { m_FocusTarget = target; }
    // Told the X and Y position (without the local offsets) whenever either shown text
    // changed: the graphic pane's tool marker.
    void SetToolMarkerTarget(std::function<void(float, float)> target) { m_ToolMarker = std::move(target); }

    // The changed position rows (at most every 100 ms) and the limit marks.
    void Refresh();
    // The view's 100 ms refresh: the limit marks, and an override percentage changed by
    // the slider or the keys goes to the driver and onto the panel.
    void RefreshControls() override;
    void RefreshPositions() override;
    void ForcePositionRefresh();
    void ShowOverride(int percent);
    void RefreshLimitMarks();
    void SetModeIndicator(char code, int value);
    // Slot 1 takes the replay's feed speed of the axis as its feed; slot 0 does nothing.
    void SetAxisFeedSlot(int axis, int slot);
    void RefreshFeedReadout(int axis);
    void ShowOffsetToggles() override;
    void RedrawAxisLetters() override;

    // ReplayPanels: the replay's records that reach the panel.
    void SetAxisFeed(int axis, float unitsPerMin) override;
    void SetModeIndicator(const DecodedDisplayRecord& record) override;

    QLabel* PositionField(int axis) const { return m_PositionFields[axis]; }
    QLabel* FeedField(int axis) const { return m_FeedFields[axis]; }
    CColorButton* LocalToggle(int axis) const { return m_LocalToggles[axis]; }
    CColorButton* WorkToggle(int axis) const { return m_WorkToggles[axis]; }
    QSlider* Slider() const { return m_Slider; }
    const std::string& ModeLine() const { return m_ModeLine; }
    const std::string& OverrideLabel() const { return m_OverrideText; }
    int RowHeight() const { return m_RowHeight; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateSlider();
    void OnToggle(int axis, bool local);
    void OnSliderReleased();
    void GiveFocusBack();
    void ApplyFieldColours();
    void FitPositionFont(int axis);
    void PaintAxisLetters(QPainter& painter) const;
    void PaintLimitMarks(QPainter& painter) const;
    int AxisCount() const;

    std::function<void(float, float)> m_ToolMarker;
    Clock m_Clock;
    QWidget* m_FocusTarget = nullptr;
    std::array<QLabel*, uicore::kPanelAxes> m_PositionFields{};
    std::array<QLabel*, uicore::kPanelAxes> m_FeedFields{};
    std::array<CColorButton*, uicore::kPanelAxes> m_LocalToggles{};
    std::array<CColorButton*, uicore::kPanelAxes> m_WorkToggles{};
    QSlider* m_Slider = nullptr;
    QFont m_LetterFont, m_PositionFont, m_FeedFont, m_ModeFont;
    uicore::PositionRows m_Rows;
    uicore::ModeLineInputs m_Mode;
    std::string m_OverrideText = "100%";
    std::string m_ModeLine;
    int m_RowHeight = 16;
    int m_LetterMaxWidth = 8;
    int m_EdgeWidth = 2;
    int m_EdgeHeight = 2;
};
