// The cloud screening's conditions: their list texts, repeats, and the request class of a range.
#include "app/alerts/yun_sel_catalogue.h"

#include <gtest/gtest.h>

namespace {

// The period goes into type and the operator into code; the field names do not show this.
taselect_t CatalogueCondition(uint16_t item, uint16_t period, uint8_t op, int32_t value)
{
    taselect_t c;
    c.item = item;
    c.type = period;
    c.code = op;
    c.value = value;
    return c;
}

TEST(YunSelConditions, EachConditionHasItsRowText)
{
    struct Case {
        taselect_t condition;
        const wchar_t* text;
    };
    // Item, operator and value together pick the row. 6000 with operator 0 and value 35 is found,
    // and its unknown period 7 leaves only "线"; the same item and value with operator 1 match no
    // row.
    const Case cases[] = {
        {CatalogueCondition(6002, 101, 0, -5), L"分笔 强势底形成 -- 日线"},
        {CatalogueCondition(6011, 2, 2, 2), L"分型笔中枢走势 同向标准中枢数不少于2 -- 5分钟线"},
        {CatalogueCondition(6000, 7, 0, 35), L"分型笔 顶形成 -- 线"},  // a period of no row
        {CatalogueCondition(6000, 101, 1, 35), L"未知条件"},          // no catalogue row: still listed
    };
    for (const Case& c : cases) EXPECT_EQ(YunSelConditionText(c.condition), c.text);
    // A row added to or taken from the catalogue has to change this count too.
    EXPECT_EQ(YunSelCatalogue().size(), 46u);
}

// The result counts the conditions really added. Of the three offered, the first is already held,
// the second is new at period 5, and the third repeats the second, so repeats within the same call
// are caught as well.
TEST(YunSelConditions, ARepeatIsIgnoredARowAtTwoPeriodsGivesTwo)
{
    std::vector<taselect_t> held{CatalogueCondition(6002, 101, 0, -5)};
    EXPECT_EQ(AddYunSelConditions(held, {CatalogueCondition(6002, 101, 0, -5), CatalogueCondition(6002, 5, 0, -5),
                                         CatalogueCondition(6002, 5, 0, -5)}),
              1);
    ASSERT_EQ(held.size(), 2u);
    EXPECT_EQ(held[1].type, 5);
}

TEST(YunSelConditions, ARangeIsSentWithTheClassOfItsSymbols)
{
    struct Case {
        const char* name;
        std::vector<symbol_info> range;
        int request_class;
    };
    // Markets 1, 2 and 10 give class 1, markets 5 and 11 class 2, and market 16 class 3. One
    // symbol of another class turns the whole range into -1.
    const Case cases[] = {
        {"stocks of two markets", {{1, "600000"}, {2, "000001"}, {10, "830001"}}, 1},
        {"futures", {{5, "CU2401"}, {11, "SI2401"}}, 2},
        {"digital currency", {{16, "BTC"}}, 3},
        {"futures with stocks", {{1, "600000"}, {5, "CU2401"}}, -1},
        {"digital currency with futures", {{5, "CU2401"}, {16, "BTC"}}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(YunSelRequestClass(c.range), c.request_class) << c.name;
}

}  // namespace
