/*
 * Keeps type records by item number and hands out numbers for items defined at run time. The
 * constructor enters the fixed records; the create_ functions fill a record and pass it to
 * register_record, which answers the number its key text already has or takes the next one. find
 * and kind_of read the same records. One spin lock guards this state once the table is built.
 */
#include "data/item_number_table.h"

#include "base/rsfield.h"
#include "platform/codec/item_catalogue.h"

namespace ketsu {

namespace {

constexpr uint16_t fixed_periods[] = {2, 3, 4, 5, 101, 102};

}  // namespace

// Type and size are not part of the text, so they cannot tell two records apart. A slash inside
// the name causes no clash, since the fields around it are plain numbers. Item 7000 with period 5
// and no name ends in "/7000//5".
std::string item_key_text(const ItemNoTypeInfo_t& record)
{
    return std::to_string(record.vtype) + '/' + std::to_string(record.id) + '/' + record.name + '/' +
           std::to_string(record.sub_id);
}

item_number_table::item_number_table(bool with_fixed_items)
{
    if (!with_fixed_items)
        return;
    using namespace qen::rs;
    for (const uint16_t item : {40001, 40002, 40010})
        add_fixed(item, RS_TEXT, 31);
    add_fixed(40003, RS_TEXT, 21);
    add_fixed(40011, RS_UINT16, 2);
    add_fixed(40012, RS_UINT32, 4);
    add_fixed(40014, RS_UINT32, 4);
    add_fixed(40013, RS_INT8, 1);
    for (uint16_t item = 40015; item <= 40018; ++item)
        add_fixed(item, RS_FLOAT, 4);
    // The phase statistics: change and turnover, then two day counts.
    add_fixed(40050, RS_FLOAT, 4);
    add_fixed(40051, RS_FLOAT, 4);
    add_fixed(40052, RS_UINT16, 2);
    add_fixed(40053, RS_UINT16, 2);
    struct ta_family {
        uint16_t first, last;
        uint8_t type, size;
    };
    const ta_family families[] = {{6000, 6004, RS_INT8, 1},    {6008, 6009, RS_INT8, 1},
                                  {7000, 7011, RS_UINT16, 2}, {7025, 7028, RS_FLOAT, 4}};
    // The four ranges hold 5 + 2 + 12 + 4 = 23 numbers, and six periods each make 138 calls of
    // add_fixed.
    for (const ta_family& f : families)
        for (uint16_t ta = f.first; ta <= f.last; ++ta)
            for (const uint16_t period : fixed_periods)
                add_fixed(GetUserTAItemNo(ta, period), f.type, f.size);
}

// Called only from the constructor, hence no lock. It enters no key text, so register_record never
// answers with a fixed number.
void item_number_table::add_fixed(uint16_t item, uint8_t data_type, uint8_t data_size)
{
    ItemNoTypeInfo_t& record = m_records[item];
    record.data_type = data_type;
    record.data_size = data_size;
    record.vtype = item_kind::standard;
}

uint16_t item_number_table::register_record(const ItemNoTypeInfo_t& record)
{
    const std::string key = item_key_text(record);
    // Search and allocation share one hold of the lock, so two threads with the same text get the
    // same number. In a new table the first text gets 30000, a second one 30001, and the first
    // again 30000. Known texts are still answered when the range is used up.
    qen::lock::scoped_lock guard(m_lock);
    if (const auto it = m_keys.find(key); it != m_keys.end())
        return it->second;
    if (m_next > item_range::last_dynamic)
        return 0;
    const uint16_t item = m_next++;
    m_records[item] = record;
    m_keys.emplace(key, item);
    return item;
}

uint16_t item_number_table::create_ta(uint16_t item, uint16_t period_type)
{
    ItemNoTypeInfo_t record;
    // An item without type information is answered unchanged and nothing is registered; otherwise
    // the new number takes over the item's type and size.
    if (!dm_get_itemno_type_info(item, record.data_type, record.data_size))
        return item;
    record.vtype = item_kind::ta;
    record.id = item;
    record.sub_id = period_type;
    return register_record(record);
}

uint16_t item_number_table::create_cloud_value(const std::string& name, uint16_t sub_id)
{
    ItemNoTypeInfo_t record;
    record.data_type = qen::rs::RS_FLOAT;
    record.data_size = 4;
    record.vtype = item_kind::cloud_value;
    record.name = name;
    record.sub_id = sub_id;
    return register_record(record);
}

uint16_t item_number_table::create_index_count(const std::string& name, uint16_t sub_id)
{
    ItemNoTypeInfo_t record;
    record.data_type = qen::rs::RS_UINT32;
    record.data_size = 4;
    record.vtype = item_kind::cloud_index_count;
    record.name = name;
    record.sub_id = sub_id;
    return register_record(record);
}

uint16_t item_number_table::create_expression(const std::string& expression)
{
    ItemNoTypeInfo_t record;
    record.data_type = qen::rs::RS_FLOAT;
    record.data_size = 4;
    record.vtype = item_kind::expression;
    // The text is compared as written: "a+b" and "a + b" get two numbers.
    record.name = expression;
    return register_record(record);
}

bool item_number_table::find(uint16_t item, ItemNoTypeInfo_t& out) const
{
    qen::lock::scoped_lock guard(m_lock);
    const auto it = m_records.find(item);
    if (it == m_records.end())
        return false;
    // Copied while the lock is held, so the caller keeps no reference into the map; on failure
    // `out` is left untouched.
    out = it->second;
    return true;
}

uint8_t item_number_table::kind_of(uint16_t item) const
{
    qen::lock::scoped_lock guard(m_lock);
    const auto it = m_records.find(item);
    return it == m_records.end() ? item_kind::undefined : it->second.vtype;
}

item_number_table& item_numbers()
{
    static item_number_table table;
    return table;
}

}  // namespace ketsu
