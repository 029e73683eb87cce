// Where the position panel puts its rows, slider, toggles and limit marks, from the row
// height H (the letter font's height) and the platform's edge sizes. Pixels of the
// panel's client area.
#pragma once

#include <cstdint>

namespace uicore {

struct PanelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PanelRect&) const = default;
};

struct PanelPoint {
    int x = 0, y = 0;
    bool operator==(const PanelPoint&) const = default;
};

// Letter font height: client height / (n + 1), held to 16..26.
int LetterFontHeight(int clientHeight, int axisCount);
// Position, feed and mode-line font heights from H and the layout's options.
int PositionFontHeight(int rowHeight, int decimals, int positionAdjust);
int FeedFontHeight(int rowHeight, int feedDisplay, int feedAdjust);
int ModeLineFontHeight(int rowHeight);
// The font height for a text that is `textWidth` wide at `fontHeight` and must fit in
// `room`: the height itself when it fits, else that height scaled down in proportion (at
// least 1). Widths do not scale exactly with the height, so the caller measures again.
int FittingFontHeight(int fontHeight, int textWidth, int room);

struct PanelEdges {
    int width = 0;   // edge width
    int height = 0;  // edge height
};

PanelRect PositionFieldRect(int row, int rowHeight, PanelEdges edges);
PanelRect FeedFieldRect(int row, int rowHeight, PanelEdges edges);
PanelRect SliderRect(int axisCount, int rowHeight, PanelEdges edges);
PanelRect LocalToggleRect(int row, int rowHeight);
PanelRect WorkToggleRect(int row, int rowHeight);

// A limit mark of one row: the triangle drawn while the limit is active and the
// rectangle painted over it otherwise (right and bottom exclusive, as filled).
struct LimitMark {
    PanelPoint triangle[3];
    PanelRect erase;
};
LimitMark LowLimitMark(int row, int rowHeight);
LimitMark HighLimitMark(int row, int rowHeight);

// Which marks show: a limit is active when its axis mask has a bit in common with the
// conditioned limit inputs.
inline bool LimitActive(std::uint32_t mask, std::uint32_t inputBits) { return (mask & inputBits) != 0; }

}  // namespace uicore
