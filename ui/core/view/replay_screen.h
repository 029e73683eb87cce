// What the display replay shows: the screen copies the panels and the status bar read,
// and the sink that fills them from the records the toolkit-free replay hands over.
//
// The replay runs on the screen's thread, so the copies belong to it alone. Panels that
// act on a record (the position panel, the graphic pane, the height control windows)
// are reached through ReplayPanels, whose calls do nothing until a panel takes them.
#pragma once

#include <cstdint>
#include <string>

#include "motion/display/display_reader.h"
#include "motion/display/display_replay.h"

struct ScreenCopies {
    std::string motionCode;                            // "G01"
    float speeds[kDisplayAxes][kDisplaySpeedSlots];    // slots 0 rapid, 1 feed
    std::int32_t axisStates[kDisplayAxes];
    std::uint8_t axisStateFlags[kDisplayAxes];
    float localOffsets[kDisplayAxes];
    float workOffsets[kDisplayAxes];
    std::string distanceMode;                          // "G90" or "G91"
    std::string toolTexts[2];
    float laserPowerPercent;
    std::int32_t laserState;
    std::int32_t spindleSpeed;
    std::int32_t progress;
    std::int32_t scaleFlags[kDisplayAxes];
    bool workOffsetIndicator;
    bool localOffsetIndicator;
    bool inverseTimeIndicator;
    // The last work-mode indicator: the shown X and Y work offsets and the mode.
    float workModeX;
    float workModeY;
    std::int32_t workMode;
};
extern ScreenCopies g_ScreenCopies;
void ResetScreenCopies();

// "Line:" and the shown line number, as the status bar shows it.
std::string ShownLineText();

// The panels a record reaches besides the copies.
class ReplayPanels {
public:
    virtual ~ReplayPanels() = default;
    // Position panel.
    virtual void SetAxisFeed(int axis, float unitsPerMin) {}
    virtual void RedrawAxisLetters() {}
    virtual void ShowOffsetToggles() {}
    virtual void SetModeIndicator(const DecodedDisplayRecord& record) {}
    virtual void RefreshPositions() {}
    // Graphic pane: the work origin at the shown local X and Y offsets (sent only while
    // path drawing is on), and the path view's own records 50, 51 and 60 to 64.
    virtual void SetWorkOrigin(float x, float y) {}
    virtual void PathViewRecord(const DecodedDisplayRecord& record) {}
    // Height control windows: records 80 to 83 with their state.
    virtual void HeightControlLamp(int opcode, int state) {}
    // The timer's 100 ms refresh: limit marks, button lamps, sliders and status texts,
    // side windows; each redraws only what changed.
    virtual void RefreshControls() {}
};

// Fills g_ScreenCopies from the records the replay hands over and passes them on to the
// panels (null: none yet). Card queries (100) answer into the message list.
class ScreenReplaySink : public DisplayReplaySink {
public:
    explicit ScreenReplaySink(ReplayPanels* panels) : m_Panels(panels) {}
    void OnDisplayRecord(const DecodedDisplayRecord& record) override;

private:
    void ShowIndicator(const DecodedDisplayRecord& record);
    void ShowLocalOffset(int axis, float offset);

    ReplayPanels* m_Panels;
};
