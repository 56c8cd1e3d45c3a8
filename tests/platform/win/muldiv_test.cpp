#include "platform/win/win.h"

#include <gtest/gtest.h>

TEST(MulDiv, RoundsToNearestAndRefusesWhatDoesNotFit) {
    struct Case { int a, b, c, want; };
    const Case cases[] = {
        {10, 3, 4, 8},               // 7.5 rounds up
        {-10, 3, 4, -8},             // and away from zero below it
        {10, -3, -4, 8},             // two negatives make a positive
        {7, 1, 3, 2},                // 2.33 rounds down
        {0x40000000, 4, 2, -1},      // 2^31 does not fit
        {-0x40000000, 4, 2, INT32_MIN},
        {123456789, 1000, 1000, 123456789},  // the product needs 64 bits
        {5, 5, 0, -1},
    };
    for (const Case& t : cases) EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.want) << t.a << '*' << t.b << '/' << t.c;
}
