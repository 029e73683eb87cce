// Face names to installed families.
#include "ui/frame/fonts.h"

#include <QFontMetrics>

#include <algorithm>
#include <strings.h>

namespace ui {
namespace {

struct FaceMapping {
    const char* face;
    const char* family;
};

constexpr FaceMapping kFaces[] = {
    {"Arial", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

}  // namespace

QString FontFamily(const char* faceName) {
    for (const FaceMapping& mapping : kFaces) {
        if (strcasecmp(mapping.face, faceName) == 0) return QString::fromLatin1(mapping.family);
    }
    return QString::fromUtf8(faceName);
}

QFont PointFont(const char* faceName, int points) {
    QFont font(FontFamily(faceName));
    font.setPointSize(std::max(points, 1));
    return font;
}

// The height names the character cell (ascent and descent), as the layout's sizes mean
// it; the toolkit's pixel size is the em, which is smaller by the face's leading.
QFont PixelFont(const char* faceName, int pixelHeight, int weightBoost) {
    const int cell = std::max(pixelHeight, 1);
    QFont font(FontFamily(faceName));
    font.setPixelSize(cell);
    font.setWeight(static_cast<QFont::Weight>(std::clamp(400 + 100 * weightBoost, 100, 900)));
    const int measured = QFontMetrics(font).height();
    if (measured > cell) font.setPixelSize(std::max(1, cell * cell / measured));
    return font;
}

}  // namespace ui
