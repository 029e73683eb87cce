// Position panel geometry.
#include "ui/core/panels/position_geometry.h"

#include <algorithm>

namespace uicore {
namespace {

// Turns the row height H and the edge sizes into rectangles and points for the position panel.
// LetterFontHeight gives H, and the other functions take it as an argument, so they line up only
// when all are called with the same H. Row 0 starts one H below the top, since rows are placed at
// (row + 1) * H. Nothing is stored between calls.
constexpr int kLetterFontMin = 16;
constexpr int kLetterFontMax = 26;
constexpr int kToggleLeft = 159;
constexpr int kToggleRight = 170;

PanelRect FromCorners(int left, int top, int right, int bottom) {
    return {left, top, right - left, bottom - top};
}

// The shared measures of a row's limit marks.
struct MarkMeasures {
    int m;  // H / 2 made even
    int q;  // H less H modulo 4
    int t;  // row top
};

// The even m and the q divisible by 4 keep the mark's halves and quarters whole. With H = 26, row
// 0 gives m = 12, q = 24, t = 26.
MarkMeasures Measures(int row, int h) {
    int m = h / 2;
    if (m % 2 != 0) --m;
    return {m, h - h % 4, (row + 1) * h};
}

}  // namespace

int LetterFontHeight(int clientHeight, int axisCount) {
    return std::clamp(clientHeight / (axisCount + 1), kLetterFontMin, kLetterFontMax);
}

int PositionFontHeight(int rowHeight, int decimals, int positionAdjust) {
    return (decimals > 3 ? rowHeight - 5 : rowHeight) + positionAdjust;
}

int FeedFontHeight(int rowHeight, int feedDisplay, int feedAdjust) {
    return (feedDisplay == 2 ? rowHeight - 10 : rowHeight - 5) + feedAdjust;
}

int ModeLineFontHeight(int rowHeight) { return rowHeight - 5; }

int FittingFontHeight(int fontHeight, int textWidth, int room) {
    // An empty text keeps its height, which also keeps a zero width out of the division below.
    if (textWidth <= room || textWidth <= 0) return fontHeight;
    // Height 20, width 120 and room 90 give 15; the wide product cannot overflow int.
    const long long scaled = static_cast<long long>(fontHeight) * std::max(room, 0) / textWidth;
    return std::max(1, static_cast<int>(scaled));
}

PanelRect PositionFieldRect(int row, int h, PanelEdges edges) {
    return {edges.width + 52, (row + 1) * h + edges.height, 104, h};
}

PanelRect FeedFieldRect(int row, int h, PanelEdges edges) {
    return {edges.width + 169, (row + 1) * h + edges.height, 55, h};
}

PanelRect SliderRect(int axisCount, int h, PanelEdges edges) {
    return {edges.width + 229, edges.height + h, 20, axisCount * h + edges.height};
}

PanelRect LocalToggleRect(int row, int h) {
    const int top = (row + 1) * h + 4;
    // With H = 20, row 0 spans 24 to 31 here and 33 to 40 in WorkToggleRect, so the two never
    // overlap.
    const int middle = (top + (row + 2) * h) / 2;
    return FromCorners(kToggleLeft, top, kToggleRight, middle - 1);
}

PanelRect WorkToggleRect(int row, int h) {
    const int top = (row + 1) * h + 4;
    const int bottom = (row + 2) * h;
    return FromCorners(kToggleLeft, (top + bottom) / 2 + 1, kToggleRight, bottom);
}

LimitMark LowLimitMark(int row, int h) {
    const auto [m, q, t] = Measures(row, h);
    // With H = 26, row 0 has its base at x = 14 from y = 32 to 44 and its tip at (4, 38).
    return {{{h - m, t + q / 4}, {h - m, t + 3 * q / 4}, {h - 2 * m + 2, t + 2 * q / 4}},
            FromCorners(h - 2 * m - 2, t + q / 4, h - m + 1, t + 3 * q / 4 + 1)};
}

LimitMark HighLimitMark(int row, int h) {
    const auto [m, q, t] = Measures(row, h);
    return {{{h + m, t + q / 4}, {h + m, t + 3 * q / 4}, {h + 2 * m - 3, t + 2 * q / 4}},
            FromCorners(h + m, t + q / 4, h + 2 * m + 3, t + 3 * q / 4 + 1)};
}

}  // namespace uicore
