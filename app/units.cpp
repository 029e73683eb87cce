// Factors between the length units, as fixed float constants so that every conversion
// in the program rounds the same way.
#include "app/units.h"

namespace {

constexpr int kUnitCount = 3;

// Row: from; column: to; in the order inch, centimetre, millimetre.
constexpr float kFactors[kUnitCount][kUnitCount] = {
    {1.0f, 2.54f, 25.4f},
    {0.39370078f, 1.0f, 10.0f},
    {0.03937008f, 0.1f, 1.0f},
};

bool IsUnit(int code) { return code >= 0 && code < kUnitCount; }

}  // namespace

float UnitFactor(int from, int to) {
    if (!IsUnit(from) || !IsUnit(to)) {
        return 0.0f;
    }
    return kFactors[from][to];
}
