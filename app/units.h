// Length units: their codes and the factors between them.
#pragma once

namespace app {
constexpr int kUnitInch = 0;
constexpr int kUnitCentimetre = 1;
constexpr int kUnitMillimetre = 2;
}  // namespace app

// The factor that turns a length in unit `from` into unit `to`; 0 when either is not a
// unit code.
float UnitFactor(int from, int to);
