// A futures trade's nature from its side, its volume and the change of open interest it made.
#include <gtest/gtest.h>

#include "quote/series/q_trade_nature.h"

namespace {

TEST(trade_nature, follows_the_side_and_the_change_against_the_volume)
{
    constexpr uint8_t sell = 1, buy = 2, unknown = 0;
    const struct {
        uint8_t side;
        double change, volume;
        uint8_t nature;
        const char* label;
    } cases[] = {
        {sell, 0, 4, 1, "空换: a sell that moved no position"},
        {buy, 0, 4, 2, "多换"},
        {unknown, 0, 4, 3, "换手"},
        {sell, 4, 4, 4, "双开: both sides opened"},
        {buy, -4, 4, 5, "双平: both sides closed"},
        {sell, 2, 4, 6, "空开"},
        {buy, 2, 4, 7, "多开"},
        {sell, -2, 4, 8, "多平"},
        {buy, -2, 4, 9, "空平"},
        {buy, 6, 4, 0, "more opened than traded: no nature"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(q_trade_nature(c.side, c.change, c.volume), c.nature) << c.label;
}

}  // namespace
