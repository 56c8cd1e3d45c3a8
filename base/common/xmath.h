// Small numeric helpers of the chart code.
#pragma once

class XMath {
public:
    // The power of ten p with 1 <= |x| / p <= 10; 1 for 0 and for values that are not finite.
    static double divnum(double x);
    // False for NaN and the infinities.
    static bool is_valid_d(double x);
};
