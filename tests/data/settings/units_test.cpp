// Factors between the length units.
#include "data/settings/units.h"

#include <gtest/gtest.h>

namespace {

// Covers all nine pairs of the three units, then codes outside the range on either side. An
// unknown unit gives 0, not 1, even when both codes are equal, as in 3 to 3, so equal units cannot
// be answered before the range is checked.
TEST(UnitFactorTest, TableOfFactors) {
    using namespace app;
    struct Case {
        int from;
        int to;
        float factor;
    };
    const Case cases[] = {
        {kUnitInch, kUnitInch, 1.0f},
        {kUnitInch, kUnitCentimetre, 2.54f},
        {kUnitInch, kUnitMillimetre, 25.4f},
        {kUnitCentimetre, kUnitInch, 0.39370078f},
        {kUnitCentimetre, kUnitCentimetre, 1.0f},
        {kUnitCentimetre, kUnitMillimetre, 10.0f},
        {kUnitMillimetre, kUnitInch, 0.03937008f},
        {kUnitMillimetre, kUnitCentimetre, 0.1f},
        {kUnitMillimetre, kUnitMillimetre, 1.0f},
        {-1, kUnitInch, 0.0f},
        {kUnitInch, 3, 0.0f},
        {3, 3, 0.0f},
        {kUnitMillimetre, -1, 0.0f},
    };
    for (const Case& c : cases) {
        // Exact: the table's float constants, not a computed reciprocal.
        EXPECT_EQ(UnitFactor(c.from, c.to), c.factor) << c.from << " to " << c.to;
    }
}

}  // namespace
