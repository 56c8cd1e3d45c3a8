// The item-number registry: dynamic numbers in order of first registration and one per key,
// the fixed extended and user-TA items, the type queries over every range, the user-TA encoding
// and the side a TA value is shown on.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "base/rsfield.h"
#include "data/item_number_table.h"
#include "data/item_registry.h"

namespace {

using ketsu::item_number_table;

// A number is spent only on a new key, and the key is kind, name and sub id together. CV with 7 is
// therefore 30000 as a cloud value and 30002 as an index count.
TEST(ItemNumberTable, NumbersGoOutInOrderOfFirstRegistrationOnePerKey)
{
    item_number_table table(false);
    EXPECT_EQ(table.create_cloud_value("CV", 7), 30000);
    EXPECT_EQ(table.create_cloud_value("CV", 8), 30001) << "the sub id is part of the key";
    EXPECT_EQ(table.create_cloud_value("CV", 7), 30000) << "a repeated key keeps its number";
    // The kind is part of the key: equal names and sub ids of other kinds are other items.
    EXPECT_EQ(table.create_index_count("CV", 7), 30002);
    EXPECT_EQ(table.create_expression("CV"), 30003);
    EXPECT_EQ(table.create_index_count("CV", 0), 30004) << "an index count named like the expression";
    EXPECT_EQ(table.create_ta(103, 101), 30005);
    EXPECT_EQ(table.create_ta(103, 101), 30005);

    struct row {
        uint16_t item;
        uint8_t kind, type, size;
        uint16_t id, sub_id;
        const char* name;
    };
    // Kinds are 2 for a TA item, 3 for a cloud value, 4 for an index count, 5 for an expression
    // and 0 for none. A TA item keeps its source item in id. 30006 would be the next number out,
    // so it is still unknown, which the null name marks.
    const row rows[] = {
        {30000, 3, 9, 4, 0, 7, "CV"}, {30002, 4, 6, 4, 0, 7, "CV"},   {30003, 5, 9, 4, 0, 0, "CV"},
        {30005, 2, 9, 4, 103, 101, ""}, {30006, 0, 0, 0, 0, 0, nullptr},
    };
    for (const row& r : rows) {
        ItemNoTypeInfo_t info;
        EXPECT_EQ(table.find(r.item, info), r.name != nullptr) << r.item;
        EXPECT_EQ(table.kind_of(r.item), r.kind) << r.item;
        if (!r.name)
            continue;
        EXPECT_EQ(info.vtype, r.kind) << r.item;
        EXPECT_EQ(info.data_type, r.type) << r.item;
        EXPECT_EQ(info.data_size, r.size) << r.item;
        EXPECT_EQ(info.id, r.id) << r.item;
        EXPECT_EQ(info.sub_id, r.sub_id) << r.item;
        EXPECT_EQ(info.name, r.name) << r.item;
    }
}

TEST(ItemNumberTable, ATAItemOfAnItemOutsideTheCatalogueIsThatItemUnregistered)
{
    item_number_table table(false);
    EXPECT_EQ(table.create_ta(9999, 101), 9999);
    EXPECT_EQ(table.create_cloud_value("next", 1), 30000) << "nothing was registered";
}

TEST(ItemNumberTable, AfterTenThousandAndOneNumbersNewKeysGetNoneAndOldKeysKeepTheirs)
{
    item_number_table table(false);
    // The bound is inclusive: 10001 keys take 30000 to 40000. After that 0 stands for no number,
    // so callers have to check for it.
    for (int i = 0; i <= 10000; ++i)
        ASSERT_EQ(table.create_expression("e" + std::to_string(i)), 30000 + i);
    EXPECT_EQ(table.create_expression("one more"), 0);
    EXPECT_EQ(table.create_cloud_value("another", 1), 0);
    EXPECT_EQ(table.create_expression("e0"), 30000);
    EXPECT_EQ(table.create_expression("e10000"), 40000);
    ItemNoTypeInfo_t info;
    EXPECT_FALSE(table.find(40001, info)) << "the range ends at 40000";
}

TEST(ItemNumberTable, RegistrationsFromSeveralThreadsGiveOneNumberPerKey)
{
    item_number_table table(false);
    constexpr int threads = 8;
    constexpr int keys = 400;
    std::vector<std::vector<uint16_t>> got(threads, std::vector<uint16_t>(keys));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            // Each thread walks the keys from its own starting point.
            for (int k = 0; k < keys; ++k) {
                // Starts lie 50 apart: thread 7 begins at key 350 and wraps to 0 after 50 steps.
                // Each thread writes only its own row of got, so the results need no lock.
                const int key = (k + t * 50) % keys;
                got[t][key] = table.create_cloud_value("K" + std::to_string(key), 1);
            }
        });
    }
    for (auto& w : workers)
        w.join();
    // 400 distinct numbers from 30000 to 30399 leave no gap, so a thread that loses the race for a
    // key spends no number.
    std::set<uint16_t> numbers;
    for (int k = 0; k < keys; ++k) {
        for (int t = 1; t < threads; ++t)
            ASSERT_EQ(got[t][k], got[0][k]) << "key " << k;
        numbers.insert(got[0][k]);
    }
    EXPECT_EQ(numbers.size(), static_cast<size_t>(keys));
    EXPECT_EQ(*numbers.begin(), 30000);
    EXPECT_EQ(*numbers.rbegin(), 30000 + keys - 1);
}

TEST(ItemRegistry, KindsAndTypesOverEveryRange)
{
    struct row {
        uint16_t item;
        uint8_t kind;
        bool known;  // the full type query
        uint8_t type, size;
    };
    // A number inside a range can still be unassigned: 40004, 46051 and 47296 have known
    // neighbours but kind 0.
    const row rows[] = {
        {103, 1, true, 9, 4},      // a catalogue item
        {12345, 1, false, 0, 0},   // below 30000 the kind is 1 without asking the catalogue
        {40001, 1, true, 15, 31},  {40003, 1, true, 15, 21},  {40011, 1, true, 4, 2},
        {40013, 1, true, 1, 1},    {40014, 1, true, 6, 4},    {40018, 1, true, 9, 4},
        {40004, 0, false, 0, 0},   {45000, 0, false, 0, 0},
        {46011, 1, true, 1, 1},    {46096, 1, true, 1, 1},    {46051, 0, false, 0, 0},
        {47001, 1, true, 4, 2},    {47116, 1, true, 4, 2},    {47256, 1, true, 9, 4},
        {47286, 1, true, 9, 4},    {47296, 0, false, 0, 0},
    };
    for (const row& r : rows) {
        EXPECT_EQ(GetItemNoTypeVType(r.item), r.kind) << r.item;
        EXPECT_EQ(ItemNoIsDefault(r.item), r.kind == 1) << r.item;
        EXPECT_EQ(ItemNoIsUndefine(r.item), r.kind == 0) << r.item;
        ItemNoTypeInfo_t info;
        info.name = "stale";
        info.id = 9;
        ASSERT_EQ(GetItemNoTypeInfo(r.item, info), r.known) << r.item;
        EXPECT_EQ(info.name, "") << "the record is reset first";
        EXPECT_EQ(info.id, 0) << r.item;
        // The overloads fail differently: the record is cleared even for an unknown item, while
        // this one leaves its arguments alone, so the 77s must remain.
        unsigned char type = 77, size = 77;
        EXPECT_EQ(GetItemNoTypeInfo(r.item, type, size), r.known) << r.item;
        EXPECT_EQ(type, r.known ? r.type : 77) << r.item;
        EXPECT_EQ(size, r.known ? r.size : 77) << r.item;
    }
}

TEST(ItemRegistry, TheProcessTableHandsOutKindsThroughTheFreeFunctions)
{
    // The table is shared by the whole process and other tests may have taken numbers from it, so
    // no exact number is expected here.
    const uint16_t value = CreateCValueDynaItemNo("\xD6\xF7\xC1\xA6", 3);  // a GBK name
    const uint16_t count = CreateCIndexCountDynaItemNo("\xD6\xF7\xC1\xA6", 3);
    const uint16_t expression = CreateExpressionDynaItemNo("C>O");
    const uint16_t ta = CreateTADynaItemNo(103, 5);
    for (const uint16_t item : {value, count, expression, ta})
        ASSERT_GE(item, 30000);
    EXPECT_EQ(CreateCValueDynaItemNo("\xD6\xF7\xC1\xA6", 3), value);
    EXPECT_NE(value, count);
    EXPECT_TRUE(ItemNoIsCValue(value));
    EXPECT_TRUE(ItemNoIsCIndexCount(count));
    EXPECT_TRUE(ItemNoIsExpression(expression));
    EXPECT_TRUE(ItemNoIsTAItemNo(ta));
    EXPECT_FALSE(ItemNoIsTAItemNo(103));
    EXPECT_EQ(CreateTADynaItemNo(12345, 5), 12345);
    ItemNoTypeInfo_t info;
    ASSERT_TRUE(GetItemNoTypeInfo(ta, info));
    EXPECT_EQ(info.id, 103);
    EXPECT_EQ(info.sub_id, 5);
}

TEST(ItemRegistry, UserTAItemNumbersEncodeAndDecode)
{
    struct row {
        uint16_t ta_id, period;
        uint16_t item;
    };
    // Ids from 6000 give 46000 plus ten times their last two digits, ids from 7000 give 47000 plus
    // ten times their distance from 7000. A period digit is added: 1 for 2, 4 for 5, 5 for 101, 6
    // for 102. So 7011 at 102 is 47000 + 110 + 6 = 47116.
    const row encodes[] = {
        {6001, 2, 46011}, {6150, 101, 46505}, {6050, 101, 46505}, {5999, 2, 0},
        {8000, 2, 0},     {7011, 102, 47116}, {7000, 1, 47000},   {6008, 5, 46084},
    };
    for (const row& r : encodes)
        EXPECT_EQ(GetUserTAItemNo(r.ta_id, r.period), r.item) << r.ta_id << " at " << r.period;

    struct decode_row {
        uint16_t item;
        bool ok;
        uint16_t ta_id, period;
    };
    // Decoding is not a full inverse: 46505 yields 6050 even when it came from 6150, and last
    // digits 0 and 7 yield period 0. On failure the id becomes the item itself and the period 0.
    const decode_row decodes[] = {
        {46011, true, 6001, 2},  {46010, true, 6001, 0},  {46505, true, 6050, 101}, {47116, true, 7011, 102},
        {46017, true, 6001, 0},  {45999, false, 45999, 0}, {48000, false, 48000, 0},
    };
    for (const decode_row& r : decodes) {
        unsigned short ta_id = 1, period = 1;
        EXPECT_EQ(GetUserTAItemNoInfo(r.item, ta_id, period), r.ok) << r.item;
        EXPECT_EQ(ta_id, r.ta_id) << r.item;
        EXPECT_EQ(period, r.period) << r.item;
    }
    // A true answer does not promise that the number decodes: 50000 passes, while 48000 already
    // fails above.
    EXPECT_TRUE(ItemNoIsUserTA(46000));
    EXPECT_TRUE(ItemNoIsUserTA(50000));
    EXPECT_FALSE(ItemNoIsUserTA(45999));
}

TEST(ItemRegistry, TheSideATAValueIsShownOn)
{
    struct row {
        uint16_t ta_id;
        int value;
        int dir;
    };
    // The sign of the value sets the side for 6000 and is reversed for 6002 and 6005. 6008
    // reverses 7 and -7 too, yet -13 gives -1, so single values can differ. In the 7000s the id
    // decides: 5 gives -1 for 7000 and 1 for 7001.
    const row rows[] = {
        {6000, -2, -1}, {6000, 2, 1},   {6002, 3, -1},   {6002, -3, 1},  {6000, 0, 0},
        {6008, -13, -1}, {6008, 269, -1}, {6009, 4, 1},  {6009, -12, 1}, {6008, 7, -1}, {6008, -7, 1},
        {6005, 7, -1},  {6005, -7, 1},  {6999, 0, 0},
        {7000, 0, 0},   {7000, 5, -1},  {7001, 5, 1},    {7011, 1, -1},  {7010, 1, 1}, {7003, -4, 0},
        {7012, 5, 0},   {8000, 5, 0},   {5999, 5, 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(GetTAItemNoValueDir(r.ta_id, r.value), r.dir) << r.ta_id << " " << r.value;
}

TEST(ItemRegistry, ExtendedTextItemsRefuseEmptySymbolsAndOtherItems)
{
    std::string text = "kept";
    qen::rs::field out;
    // The field is set up on text, so a write by a refused call would show in the last check.
    // 40003 is refused here although its type is known to the registry.
    out.reset(text);
    EXPECT_EQ(GetXItemNoRecordField(symbol_info{}, 40001, out), 100);
    for (const uint16_t item : {103, 39999, 40000, 40003, 40010})
        EXPECT_EQ(GetXItemNoRecordField(symbol_info{1, "000001"}, item, out), 103) << item;
    EXPECT_EQ(text, "kept");
}

}  // namespace
