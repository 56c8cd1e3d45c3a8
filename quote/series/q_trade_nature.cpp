/*
 * Classifies a trade by its open interest change against its volume: with volume 10 and side 2, a
 * change of 4 gives 7.
 */
#include "quote/series/q_trade_nature.h"

uint8_t q_trade_nature(uint8_t side, double interest_change, double volume)
{
    const double a = interest_change;
    if (a == 0)
        return side == 1 ? 1 : (side == 2 ? 2 : 3);
    if (a == volume)
        return 4;
    if (a == -volume)
        return 5;
    if (volume < a)
        return 0;
    if (a > 0)
        return side == 2 ? 7 : 6;
    return side == 2 ? 9 : 8;
}
