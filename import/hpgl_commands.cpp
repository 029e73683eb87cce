// The plot commands the HPGL reader follows: pen moves, relative moves, arcs, circles,
// rectangles and wedges. Every coordinate is in plotter units and becomes the unit in
// force here.
#include <cmath>

#include "import/hpgl_scanner.h"
#include "import/hpgl_to_gcode.h"

namespace import {
namespace {

constexpr double kPi = 3.1415927;
constexpr size_t kLetters = 2;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// An argument cut from a command: blanks before it skipped, then the scanner's number.
double FieldNumber(std::string_view field) {
    size_t start = 0;
    while (start < field.size() && (field[start] == ' ' || field[start] == '\t')) ++start;
    return HpglCursor(field, start).ScanNumber();
}

// Sets the pen down for a figure and puts it back as it was when the figure is drawn.
class PenDownFor {
public:
    explicit PenDownFor(bool& pen) : pen_(pen), was_(pen) { pen_ = true; }
    ~PenDownFor() { pen_ = was_; }
    PenDownFor(const PenDownFor&) = delete;
    PenDownFor& operator=(const PenDownFor&) = delete;

private:
    bool& pen_;
    bool was_;
};

}  // namespace

// PU lifts the pen and PD lowers it, then both move through their pairs in the mode PA
// or PR set; PA sets the absolute mode and moves. A pen command without a whole pair
// moves nowhere.
void CHpglToGcode::ReadPenMove(std::string_view command) {
    if (command[1] == 'U') penDown_ = false;
    if (command[1] == 'D') penDown_ = true;
    if (command[1] == 'A') relative_ = false;
    MoveThroughPairs(command, relative_);
}

// Only pairs whose two numbers are both there: a trailing comma or a lone last number
// moves nowhere.
void CHpglToGcode::MoveThroughPairs(std::string_view command, bool relative) {
    const std::vector<double> numbers = HpglParameters(command);
    for (size_t k = 0; k + 1 < numbers.size(); k += 2) {
        WriteSegment(kSegmentLine, !relative, Length(numbers[k]), Length(numbers[k + 1]), 0.0f, 0.0f);
    }
}

void CHpglToGcode::ReadArc(std::string_view command, bool relative) {
    HpglCursor at(command, kLetters);
    const double x = FieldNumber(at.Field(","));
    const double y = FieldNumber(at.Field(",; "));
    const double sweep = ReduceSweep(FieldNumber(at.Field(";")));
    const float centreX = Length(x) + (relative ? penX_ : 0.0f);
    const float centreY = Length(y) + (relative ? penY_ : 0.0f);
    const double dx = penX_ - centreX;
    const double dy = penY_ - centreY;
    const double radius = std::sqrt(dx * dx + dy * dy);
    double startDeg = std::atan2(dy, dx) * 180.0 / kPi;
    if (startDeg < 0.0) startDeg += 360.0;
    const float endX = static_cast<float>(centreX + radius * std::cos(Radians(startDeg + sweep)));
    const float endY = static_cast<float>(centreY + radius * std::sin(Radians(startDeg + sweep)));
    WriteSegment(sweep >= 0.0 ? kSegmentCounterClockwise : kSegmentClockwise, true, endX, endY,
                 centreX - penX_, centreY - penY_);
}

void CHpglToGcode::DrawCircle(std::string_view command) {
    HpglCursor at(command, kLetters);
    const float radius = Length(at.ScanNumber());
    const float startX = penX_ - radius;
    const float startY = penY_;
    WriteSegment(kSegmentLine, true, startX, startY, 0.0f, 0.0f);
    PenDownFor pen(penDown_);
    WriteSegment(kSegmentClockwise, true, startX, startY, radius, 0.0f);
}

// A rectangle without a whole corner pair is not drawn.
void CHpglToGcode::DrawRectangle(std::string_view command, bool relative) {
    const std::vector<double> corner = HpglParameters(command);
    if (corner.size() < 2) return;
    const float fromX = penX_;
    const float fromY = penY_;
    const float cornerX = Length(corner[0]) + (relative ? fromX : 0.0f);
    const float cornerY = Length(corner[1]) + (relative ? fromY : 0.0f);
    PenDownFor pen(penDown_);
    WriteSegment(kSegmentLine, true, cornerX, fromY, 0.0f, 0.0f);
    WriteSegment(kSegmentLine, true, cornerX, cornerY, 0.0f, 0.0f);
    WriteSegment(kSegmentLine, true, fromX, cornerY, 0.0f, 0.0f);
    WriteSegment(kSegmentLine, true, fromX, fromY, 0.0f, 0.0f);
}

void CHpglToGcode::DrawWedge(std::string_view command) {
    HpglCursor at(command, kLetters);
    const double radius = FieldNumber(at.Field(",")) / kPlotterUnitsPerInch * unitFactor_;
    double startDeg = FieldNumber(at.Field(","));
    const double sweep = ReduceSweep(FieldNumber(at.Field(",; ")));
    if (startDeg < 0.0) startDeg += 360.0;
    const float fromX = penX_;
    const float fromY = penY_;
    const float centreX = static_cast<float>(fromX - radius * std::cos(Radians(startDeg)));
    const float centreY = static_cast<float>(fromY - radius * std::sin(Radians(startDeg)));
    const float endX = static_cast<float>(centreX + radius * std::cos(Radians(startDeg + sweep)));
    const float endY = static_cast<float>(centreY + radius * std::sin(Radians(startDeg + sweep)));
    const bool wasDown = penDown_;
    penDown_ = false;
    WriteSegment(kSegmentLine, true, endX, endY, 0.0f, 0.0f);
    penDown_ = wasDown;
    PenDownFor pen(penDown_);
    WriteSegment(kSegmentLine, true, endX, endY, 0.0f, 0.0f);
    WriteSegment(kSegmentLine, true, centreX, centreY, 0.0f, 0.0f);
    WriteSegment(kSegmentLine, true, fromX, fromY, 0.0f, 0.0f);
    WriteSegment(sweep >= 0.0 ? kSegmentCounterClockwise : kSegmentClockwise, true, endX, endY,
                 centreX - fromX, centreY - fromY);
}

}  // namespace import
