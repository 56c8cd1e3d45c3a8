#include "data/xclouddata.h"

#include "base/recordset.h"
#include "data/item_registry.h"
#include "dmc/CloudApi.h"

namespace {

// What a field of a record takes: its cloud item, when it is one.
struct cloud_column {
    uint8_t kind = item_kind::undefined;
    ItemNoTypeInfo_t info;
};

// The cloud item behind an item number; kinds other than values and index counts are left.
cloud_column column_of(uint16_t item)
{
    cloud_column column;
    column.kind = GetItemNoTypeVType(item);
    if ((column.kind == item_kind::cloud_value || column.kind == item_kind::cloud_index_count) &&
        !GetItemNoTypeInfo(item, column.info))
        column.kind = item_kind::undefined;
    return column;
}

void fill_field(const symbol_info& symbol, const cloud_column& column, qen::rs::field& value)
{
    if (column.kind == item_kind::cloud_value) {
        dmvalue_t latest;
        if (CloudApi::GetLatestValue(symbol, column.info.name, column.info.sub_id, &latest) < 100)
            value.set(latest.value);
    } else if (column.kind == item_kind::cloud_index_count) {
        dmindexcount_t latest;
        if (CloudApi::GetLatestIndexCount(symbol, column.info.name, column.info.sub_id, &latest) < 100)
            value.set(static_cast<unsigned int>(latest.count2) << 16 | latest.count1);
    }
}

// The columns of a record's fields; false at a field without a description.
bool columns_of(const qen::rs::record& record, std::vector<cloud_column>& columns)
{
    for (int i = 0; i < record.get_fieldcount(); ++i) {
        const qen::rs::rs_fieldinfo_t* info = record.get_fieldinfo(i);
        if (!info)
            return false;
        columns.push_back(column_of(info->itemno));
    }
    return true;
}

// Fills the record's fields in order; false at a field without its bytes.
bool fill_record(const symbol_info& symbol, const qen::rs::record& record, const std::vector<cloud_column>& columns)
{
    qen::rs::field value;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        if (!record.get_field(i, value))
            return false;
        fill_field(symbol, columns[static_cast<size_t>(i)], value);
    }
    return true;
}

}  // namespace

bool XCloudData::FillLatestValueRecord(const symbol_info& symbol, qen::rs::record& record)
{
    std::vector<cloud_column> columns;
    const bool described = columns_of(record, columns);
    return fill_record(symbol, record, columns) && described;
}

bool XCloudData::FillLatestValueRecordset(const std::vector<symbol_info>& symbols, qen::rs::recordset& records)
{
    if (symbols.empty())
        return true;
    const uint32_t rows = records.get_reccount();
    if (rows == 0)
        return true;
    // The registry never changes a number's record: the columns are looked up once.
    std::vector<cloud_column> columns;
    const bool described = columns_of(records.get_record(0), columns);
    for (uint32_t i = 0; i < rows && i < symbols.size(); ++i)
        if (!fill_record(symbols[i], records.get_record(static_cast<int>(i)), columns))
            return false;
    return described;
}

double XCloudData::GetIndexCountPre(unsigned int packed)
{
    const unsigned short total = GetIndexCountTotal(packed);
    return total == 0 ? 0.0 : GetIndexCountNum(packed) * 100.0 / total;
}
