// Record sets and symbols that the sort engine's tests feed to the sorters.
#pragma once

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "data/item_registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace sort_test {

struct column {
    std::uint16_t item = 0;
    std::uint8_t type = 0;
    std::uint8_t width = 0;
};

// The item with its registry type.
inline column catalogue_column(std::uint16_t item) {
    column c{item, 0, 0};
    GetItemNoTypeInfo(item, c.type, c.width);
    return c;
}

// A value given as text stored into a field: numbers through double (so that unsigned 32-bit
// values above the signed range and NaN get through), dates, times and texts as text.
inline void store(qen::rs::field field, const std::string& value) {
    if (field.get_type() >= qen::rs::RS_INT8 && field.get_type() <= qen::rs::RS_DOUBLE) {
        field.set(std::strtod(value.c_str(), nullptr));
    } else {
        field.set(value);
    }
}

// One record per row, one field per column; values are given as text and stored converted to
// each field's type.
inline qen::rs::recordset records(const std::vector<column>& columns, const std::vector<std::vector<std::string>>& rows) {
    std::vector<qen::rs::rs_fieldinfo_t> infos;
    for (const column& c : columns) infos.push_back({c.item, c.type, 0, c.width});
    qen::rs::recordset out(static_cast<std::uint16_t>(infos.size()), infos.data(), static_cast<std::uint32_t>(rows.size()));
    out.set_reccount(static_cast<std::uint32_t>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t f = 0; f < rows[r].size() && f < columns.size(); ++f)
            store(out.get_field(static_cast<int>(r), static_cast<int>(f)), rows[r][f]);
    return out;
}

// A one-field record set of a catalogue item, one value per record.
inline qen::rs::recordset item_records(std::uint16_t item, const std::vector<std::string>& values) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& v : values) rows.push_back({v});
    return records({catalogue_column(item)}, rows);
}

// Symbols of one market named "S000", "S001", ...
inline std::vector<symbol_info> numbered_symbols(std::uint8_t market, int count) {
    std::vector<symbol_info> out;
    for (int i = 0; i < count; ++i) {
        char code[8];
        std::snprintf(code, sizeof code, "S%03d", i);
        out.push_back({market, code});
    }
    return out;
}

}  // namespace sort_test
