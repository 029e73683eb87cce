// A 36 by 36 table for the path view's geometry cases, the operator's table put back after.
#pragma once

#include <cstring>

#include <gtest/gtest.h>

#include "data/settings/settings_limits.h"

namespace uicoretest {

class SquareTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memcpy(saved_, g_TableExtents, sizeof saved_);
        const float table[4] = {0, 36, 0, 36};
        std::memcpy(g_TableExtents, table, sizeof table);
    }
    void TearDown() override { std::memcpy(g_TableExtents, saved_, sizeof saved_); }

private:
    float saved_[4];
};

}  // namespace uicoretest
