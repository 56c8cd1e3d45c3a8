/*
 * Checks which power of ten divnum picks for a magnitude and which doubles is_valid_d accepts.
 */
#include "base/common/xmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(XMathTest, DivnumScalesIntoOneToTen) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double x;
        double p;
    };
    // A power of ten above 1 keeps the scale below it: 100 gives 10, while 10.5 already gives 10
    // too. The sign is ignored, and zero, NaN and the infinities fall back to 1.
    const Case cases[] = {
        {5, 1},     {10, 1},   {10.5, 10},   {100, 10},         {1000, 100},
        {-250, 100}, {0, 1},   {0.5, 0.1},   {std::nan(""), 1}, {inf, 1},
        {-inf, 1},  {1, 1},    {0.01, 0.01},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(XMath::divnum(c.x), c.p) << c.x;
}

TEST(XMathTest, IsValidD) {
    EXPECT_TRUE(XMath::is_valid_d(0));
    EXPECT_TRUE(XMath::is_valid_d(std::numeric_limits<double>::denorm_min()));
    EXPECT_TRUE(XMath::is_valid_d(-std::numeric_limits<double>::max()));
    EXPECT_FALSE(XMath::is_valid_d(std::nan("")));
    EXPECT_FALSE(XMath::is_valid_d(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(XMath::is_valid_d(-std::numeric_limits<double>::infinity()));
}
