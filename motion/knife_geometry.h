// Where the blade of a tilted tangential knife stands relative to the knife axis, for a
// travel direction: the sideways offset of its tip, and the sideways travel of the
// tilted blade over the lift height.
#pragma once

// A point of the XY plane in program coordinates.
struct KnifePoint {
    double x;
    double y;
};

// Where X and Y stand now, in program coordinates.
KnifePoint KnifeStartPoint();
// Whether the line's words are increments (a one-line L90/L91 first, else the modal mode).
bool KnifeLineIncremental();
// The line's X and Y end from g_CommandValues: increments count a missing word as 0,
// absolute words leave a missing one at the start.
KnifePoint KnifeEndPoint(KnifePoint start);

struct BladeOffsets {
    double tipX;        // tip offset at the direction
    double tipY;
    double oppositeX;   // tip offset at the opposite direction
    double oppositeY;
    double liftX;       // sideways travel of the tilted blade between up and down
    double liftY;
};

// The offsets for the direction given both in radians and in degrees, from
// `KNIFEANGLE=` (tilt A, tip X and Y, plus the L30.1 second Y) and `KNIFEMODE=` Z and P.
// A tilt whose cosine is 0 gives no lift offset rather than an infinite one.
BladeOffsets BladeGeometry(double radians, double degrees);
