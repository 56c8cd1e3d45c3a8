// The registry behind the item-number functions: the type records of the numbers from 30000
// up and the key texts of the dynamic ones. One table serves the process (item_numbers());
// tests build their own to see the numbering from its start.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/lock.h"
#include "data/item_registry.h"

namespace ketsu {

class item_number_table {
public:
    // Empty, the next dynamic number 30000; with_fixed_items adds the extended and user-TA
    // items of the load.
    explicit item_number_table(bool with_fixed_items = true);
    item_number_table(const item_number_table&) = delete;
    item_number_table& operator=(const item_number_table&) = delete;

    uint16_t create_ta(uint16_t item, uint16_t period_type);
    uint16_t create_cloud_value(const std::string& name, uint16_t sub_id);
    uint16_t create_index_count(const std::string& name, uint16_t sub_id);
    uint16_t create_expression(const std::string& expression);

    // Numbers from 30000 up only.
    bool find(uint16_t item, ItemNoTypeInfo_t& out) const;
    uint8_t kind_of(uint16_t item) const;

private:
    // The number of the record's key text: the one it has, else the next dynamic number
    // (0 once the range is used up).
    uint16_t register_record(const ItemNoTypeInfo_t& record);
    void add_fixed(uint16_t item, uint8_t data_type, uint8_t data_size);

    mutable qen::lock::spin_lock m_lock;  // the maps and the counter
    std::map<uint16_t, ItemNoTypeInfo_t> m_records;
    std::map<std::string, uint16_t> m_keys;  // dynamic numbers only
    uint16_t m_next = item_range::first_dynamic;
};

// "vtype/id/name/sub_id": records with equal texts share one number.
std::string item_key_text(const ItemNoTypeInfo_t& record);

// The process's table, made with its fixed items before the first use.
item_number_table& item_numbers();

}  // namespace ketsu
