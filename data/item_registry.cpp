/*
 * Answers questions about an item number from the range it falls in. Numbers below 30000 go to the
 * codec catalogue, those from 30000 up to the registry behind item_numbers(), which also hands out
 * the dynamic ones. The user-TA conversions are plain arithmetic and do not ask the registry.
 * GetXItemNoRecordField fills a field for a symbol from the phase figures or the block names.
 */
#include "data/item_registry.h"

#include <cstdlib>

#include "base/rsfield.h"
#include "data/item_number_table.h"
#include "data/phase_stat_store.h"
#include "dmc/BlockApi.h"
#include "platform/codec/item_catalogue.h"

using ketsu::item_numbers;

unsigned short CreateTADynaItemNo(unsigned short item, unsigned short period_type)
{
    return item_numbers().create_ta(item, period_type);
}

unsigned short CreateCValueDynaItemNo(const std::string& name, unsigned short sub_id)
{
    return item_numbers().create_cloud_value(name, sub_id);
}

unsigned short CreateCIndexCountDynaItemNo(const std::string& name, unsigned short sub_id)
{
    return item_numbers().create_index_count(name, sub_id);
}

unsigned short CreateExpressionDynaItemNo(const std::string& expression)
{
    return item_numbers().create_expression(expression);
}

bool GetItemNoTypeInfo(unsigned short item, ItemNoTypeInfo_t& info)
{
    // The catalogue path fills only the two type bytes and the kind, so without this reset a
    // reused record would keep an old name or sub_id.
    info = ItemNoTypeInfo_t();
    if (item >= item_range::first_dynamic)
        return item_numbers().find(item, info);
    if (!dm_get_itemno_type_info(item, info.data_type, info.data_size))
        return false;
    info.vtype = item_kind::standard;
    return true;
}

bool GetItemNoTypeInfo(const unsigned short& item, unsigned char& data_type, unsigned char& data_size)
{
    ItemNoTypeInfo_t info;
    if (!GetItemNoTypeInfo(item, info))
        return false;
    data_type = info.data_type;
    data_size = info.data_size;
    return true;
}

unsigned char GetItemNoTypeVType(unsigned short item)
{
    // A number below 30000 that the catalogue lacks still counts as standard here, although
    // GetItemNoTypeInfo returns false for it.
    return item < item_range::first_dynamic ? item_kind::standard : item_numbers().kind_of(item);
}

bool ItemNoIsUndefine(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::undefined; }
bool ItemNoIsDefault(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::standard; }
bool ItemNoIsTAItemNo(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::ta; }
bool ItemNoIsCValue(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::cloud_value; }
bool ItemNoIsCIndexCount(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::cloud_index_count; }
bool ItemNoIsExpression(unsigned short item) { return GetItemNoTypeVType(item) == item_kind::expression; }

bool ItemNoIsUserTA(unsigned short item) { return item >= item_range::first_user_ta; }

namespace {

// Both conversions below rely on this order: the index plus one is the item number's last digit,
// so reordering would change what existing numbers mean.
constexpr uint16_t slot_periods[] = {2, 3, 4, 5, 101, 102};  // slots 1 to 6

}  // namespace

bool GetUserTAItemNoInfo(unsigned short item, unsigned short& ta_id, unsigned short& period_type)
{
    ta_id = item;
    period_type = 0;
    if (item < item_range::first_user_ta || item > item_range::last_user_ta)
        return false;
    // Item 46123 gives d = 612, so the TA id is 6 x 1000 + 12 = 6012, and slot 3 is period 4.
    const int d = (item - 40000) / 10;
    ta_id = static_cast<unsigned short>(d / 100 * 1000 + d % 100);
    const int slot = item % 10;
    // A last digit of 0 or 7 to 9 names no period: it stays 0 and the call still succeeds.
    if (slot >= 1 && slot <= 6)
        period_type = slot_periods[slot - 1];
    return true;
}

unsigned short GetUserTAItemNo(unsigned short ta_id, const unsigned short& period_type)
{
    if (ta_id < 6000 || ta_id > 7999)
        return 0;
    // TA id 7005 at period 101 gives 40000 + 7000 + 50, plus slot 5, so 47055.
    int item = 40000 + ta_id / 1000 * 1000 + ta_id % 100 * 10;
    for (int slot = 0; slot < 6; ++slot)
        if (slot_periods[slot] == period_type)
            item += slot + 1;
    return static_cast<unsigned short>(item);
}

int GetTAItemNoValueDir(unsigned short ta_id, int value)
{
    // Positive analysis states are shown on the falling side, negative ones on the rising side.
    const int by_sign = value > 0 ? -1 : (value < 0 ? 1 : 0);
    if (ta_id == 6000 || ta_id == 6002) {
        // These two ids reverse the usual sides at 2 and -2: 2 gives 1, while 1 gives -1.
        if (value == -2)
            return -1;
        if (value == 2)
            return 1;
        return by_sign;
    }
    if (ta_id == 6008 || ta_id == 6009) {
        // The low byte of the magnitude picks the case, whatever the sign: -258 gives 2 and so -1.
        // The value is widened first because the absolute value of the smallest int does not fit
        // an int.
        switch (std::llabs(static_cast<long long>(value)) % 256) {
        case 2: case 13: case 14: case 15: return -1;
        case 3: case 4: case 5: case 12: return 1;
        default: return by_sign;
        }
    }
    if (ta_id >= 6000 && ta_id <= 6999)
        return by_sign;
    if (ta_id >= 7000 && ta_id <= 7011) {
        if (value <= 0)
            return 0;
        switch (ta_id) {
        case 7001: case 7003: case 7004: case 7007: case 7009: case 7010: return 1;
        default: return -1;
        }
    }
    return 0;
}

namespace {

const std::string qen_industry = "QEN\xD0\xD0\xD2\xB5";          // QEN行业
const std::string sw_industry = "\xC9\xEA\xCD\xF2\xD0\xD0\xD2\xB5";  // 申万行业

}  // namespace

dmresult_t GetXItemNoRecordField(const symbol_info& symbol, unsigned short item, qen::rs::field& out)
{
    if (symbol.market == 0 && symbol.code.empty())
        return 100;
    if (phase_stat::IsPhaseStatItem(item)) {
        double value = 0;
        if (!phase_stat::Find(symbol, item, value)) {
            // Blanked so that a reused field does not show an earlier value; the 100 and 103
            // returns leave the field as it was.
            out.set_blank();
            return 104;
        }
        out.set(value);  // converted to the field's type
        return 0;
    }
    if (item != item_range::industry_name && item != item_range::industry_name_l2)
        return 103;
    std::string name;
    if (item == item_range::industry_name)
        BlockApi::GetBlockNameOfSymbol(symbol, qen_industry, name);
    else
        BlockApi::GetBlockNameOfSymbolL2(symbol, sw_industry, name);
    out.set(name);
    return 0;
}
