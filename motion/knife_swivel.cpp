// The swivel manoeuvre, as absolute lines of the temporary program: every line carries
// L90, so the manoeuvre is the same in G91, and the last line puts the modal G1 back.
#include "motion/knife_swivel.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "data/settings/settings.h"
#include "data/settings/settings_tools.h"
#include "data/settings/settings_workmodes.h"
#include "motion/knife_geometry.h"
#include "motion/levels/temp_program.h"
#include "platform/c_numbers.h"

namespace {

// Replaces one straight cut with a generated program that carries the knife through it. Start, end
// and blade offsets are computed once from the current state, then written as lines: lift, turn
// beside the start, plunge, cut, lift, an optional second pass in the opposite direction, and a
// return to the programmed end. The program is run only when all its lines are written.
constexpr int kLineSize = 256;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

void WriteLine(const char* format, auto... values) {
    char line[kLineSize];
    platform::FormatC(line, sizeof line, format, values...);
    WriteTempLine(line);
}

}  // namespace

void WriteKnifeSwivelMoves() {
    const int liftSlot = g_KnifeSettings.v;
    const int knifeSlot = g_KnifeSettings.n;
    if (liftSlot < 0 || liftSlot >= app::kMaxAxes || knifeSlot < 0 || knifeSlot >= app::kMaxAxes) return;
    const KnifePoint s = KnifeStartPoint();
    const KnifePoint e = KnifeEndPoint(s);
    // Without travel there is no direction to turn to; leaving here also keeps the temporary
    // program untouched.
    if (e.x == s.x && e.y == s.y) return;
    const double radians = std::atan2(e.y - s.y, e.x - s.x);
    double degrees = radians * kDegreesPerRadian;
    if (degrees < 0.0) degrees += 360.0;
    const BladeOffsets blade = BladeGeometry(radians, degrees);
    const double tx = blade.liftX;
    const double ty = blade.liftY;
    const double ox = blade.tipX;
    const double oy = blade.tipY;
    const double qx = blade.oppositeX;
    const double qy = blade.oppositeY;
    const char x = g_AxisLetters[0];
    const char y = g_AxisLetters[1];
    const char lift = g_AxisLetters[liftSlot];
    const char knife = g_AxisLetters[knifeSlot];
    const double up = g_KnifeSettings.z;
    const double down = g_KnifeSettings.p;

    RewindTempProgram();
    // The lift axis goes up alone first, so the sideways move and the turn happen at the up
    // height.
    WriteLine("L90 G0 %c%.4f", lift, up);
    WriteLine("L90 G0 %c%.4f %c%.4f %c%.4f", x, s.x - tx + ox, y, s.y + ty + oy, knife, degrees);
    // The plunge takes back the sideways travel while going down, so the tilted blade slides in
    // along its own slope and arrives at the tip offset.
    WriteLine("L90 G1 %c%.4f %c%.4f %c%.4f", x, s.x + ox, y, s.y + oy, lift, down);
    // Both ends carry the same offset, which keeps the cut parallel to the programmed line and
    // equally long.
    WriteLine("L90 G1 %c%.4f %c%.4f", x, e.x + ox, y, e.y + oy);
    WriteLine("L90 G0 %c%.4f %c%.4f %c%.4f", x, e.x - tx + ox, y, e.y + ty + oy, lift, up);
    // Half a turn negates sine and cosine, so tx and ty change sign here and the opposite tip
    // offset replaces the first.
    if (g_KnifeGeometry.m != 0) {
        // Back along the cut from the other side of the blade.
        WriteLine("L90 G0 %c%.4f %c%.4f %c%.4f", x, e.x + tx + qx, y, e.y - ty + qy, knife, degrees + 180.0);
        WriteLine("L90 G1 %c%.4f %c%.4f %c%.4f", x, e.x + qx, y, e.y + qy, lift, down);
        WriteLine("L90 G1 %c%.4f %c%.4f", x, s.x + qx, y, s.y + qy);
        WriteLine("L90 G0 %c%.4f %c%.4f %c%.4f", x, s.x + tx + qx, y, s.y - ty + qy, lift, up);
    }
    WriteLine("L90 G0 %c%.4f %c%.4f", x, e.x, y, e.y);
    WriteLine("%s", "G1");
    char noArguments[1] = "";
    RunTempProgram(noArguments, 0, 0);
}
