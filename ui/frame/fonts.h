// The screen's font names mapped onto fonts this system has: the layout and the panels
// name the faces of their original platform; one table here picks the metric-compatible
// Liberation family for each.
#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The installed family for a face name ("Arial", "MS Sans Serif", ...); a name the table
// does not know is returned as it is.
QString FontFamily(const char* faceName);
// A font of the face at a size in points.
QFont PointFont(const char* faceName, int points);
// A font of the face whose character cell (ascent and descent) is at most `pixelHeight`
// high, `weightBoost` steps of 100 heavier than normal.
QFont PixelFont(const char* faceName, int pixelHeight, int weightBoost = 0);

}  // namespace ui
