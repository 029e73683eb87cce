// The path view's geometry without the toolkit: the world window and its mapping to the
// drawing area's pixels (y grows upward from the area's bottom), the zoom limits, the grid
// step, line clipping and the cursor text. World units are inches.
#pragma once

#include <string>

struct ViewWindow {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
};

struct PixelPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class PathViewGeometry {
public:
    // The drawing area: the client width, and the client height less the text strip.
    void SetArea(int width, int height);
    int Width() const { return m_Width; }
    int Height() const { return m_Height; }

    // False, changing nothing, when the window breaks a limit: narrower than 0.5, wider
    // than ten times the table, or any edge beyond 10000.
    static bool ZoomAllowed(const ViewWindow& window);
    // Stores the window and fits it: centring 1 centres a square window in the area, -1
    // clears the offsets, 0 keeps them.
    void SetWindow(const ViewWindow& window, int centring);
    const ViewWindow& Window() const { return m_Window; }
    float Scale() const { return m_Scale; }
    float OffsetX() const { return m_OffsetX; }
    float OffsetY() const { return m_OffsetY; }
    void ClearOffsets() { m_OffsetX = m_OffsetY = 0.0f; }
    // The scale that fits the window, without touching the offsets.
    void FitScale();

    PixelPoint ToPixel(float x, float y) const;
    // The world point under client pixel (x, y), y counted down from the top.
    PixelPoint ToWorld(int x, int y) const;

private:
    int m_Width = 0;
    int m_Height = 0;
    ViewWindow m_Window;
    float m_Scale = 0.0f;
    float m_OffsetX = 0.0f;
    float m_OffsetY = 0.0f;
};

// The first of 1, 2, 5, 10, 20, 50, 100, 1000 whose grid lines lie at least `spacingPx`
// apart, else 10000; in the current unit (unitToInch turns it into inches).
int GridStep(float unitToInch, float scale, int spacingPx);

// Clips the line to the area 0..width, 0..height in place; false when nothing is drawn
// (equal points, both beyond one edge, or a line that misses the area).
bool ClipToArea(float& x1, float& y1, float& x2, float& y2, float width, float height);

// The status text for the cursor at world point (x, y) in inches.
std::string CursorText(float x, float y, float localOriginX, float localOriginY, int unit,
                       char firstAxis, char secondAxis, int gridStep, bool grid);
