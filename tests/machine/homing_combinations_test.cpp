// The homing engine's subsets of a phase's axes: every k-of-n choice in lexicographic
// order, each handed on as 1-based positions in the phase's axis list.
#include <gtest/gtest.h>

#include <vector>

#include "machine/homing_engine.h"

namespace {

// Every k-of-n combination the engine walks through, as its 0-based positions.
std::vector<std::vector<int>> Combinations(int k, int n) {
    std::vector<std::vector<int>> all;
    int comb[app::kMaxAxes];
    for (int j = 0; j < k; ++j) comb[j] = j;
    do {
        all.emplace_back(comb, comb + k);
    } while (NextAxisCombination(comb, k, n));
    return all;
}

TEST(HomingCombinationsTest, EveryChoiceOnceInLexicographicOrder) {
    using C = std::vector<std::vector<int>>;
    struct Case {
        int k;
        int n;
        C expected;
    };
    const Case cases[] = {
        {1, 1, {{0}}},
        {1, 3, {{0}, {1}, {2}}},
        {2, 3, {{0, 1}, {0, 2}, {1, 2}}},
        {3, 3, {{0, 1, 2}}},
        {2, 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}},
        {3, 4, {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " of " << c.n);
        EXPECT_EQ(Combinations(c.k, c.n), c.expected);
    }
}

TEST(HomingCombinationsTest, AllSubsetsOfEightAxesCount255) {
    int moves = 0;
    for (int k = 8; k >= 1; --k) moves += static_cast<int>(Combinations(k, 8).size());
    EXPECT_EQ(moves, 255);
}

TEST(HomingCombinationsTest, SlotsHoldOneBasedPositionsThenNone) {
    HomingFlags slots;
    const int comb[] = {0, 2, 5};
    FirstAxisCombination(slots, comb, 3);
    EXPECT_EQ(std::vector<int>(slots, slots + app::kMaxAxes), (std::vector<int>{1, 3, 6, -1, -1, -1, -1, -1}));
}

}  // namespace
