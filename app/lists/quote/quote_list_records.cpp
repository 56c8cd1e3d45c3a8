// Filling the records of the shown symbols from local data: live snapshots, extended items,
// formula outputs, cloud values, and the computed history of composite symbols.
#include "app/blocks/combo_blocks.h"
#include "app/lists/quote/quote_list_source.h"
#include "data/item_registry.h"
#include "data/xclouddata.h"
#include "dmc/QuoApi.h"
#include "platform/codec/dm_copy.h"

#include <algorithm>

namespace {

constexpr unsigned short kTaIdItem = 23;
constexpr unsigned short kClose = 105, kPrice = 103, kPrevClose = 106, kChange = 201, kChangePercent = 202;

// The number range counts as well as the registry type, so any item from 46000 to 47999 triggers
// FillFormulas whatever its registered type.
bool IsFormulaItem(unsigned short item)
{
    return GetItemNoTypeVType(item) == item_kind::ta || (item >= 46000 && item < 48000);
}

}  // namespace

// With keepLayout the columns, records and symbol index of an earlier call stay, and only values
// are written again; symbols that call did not index are skipped by the fill steps. Without it all
// three are rebuilt, one record per symbol. An empty symbol list changes nothing, so the old
// records remain.
void CQuoteListSource::UpdateRecordset(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items,
                                       bool keepLayout)
{
    if (symbols.empty()) return;
    if (!keepLayout) {
        m_recInfo.clear();
        for (const unsigned short item : items) {
            unsigned char type = 0, size = 0;
            // An item the registry does not know gets no column; the fill steps then find no
            // position for it and pass over it.
            if (GetItemNoTypeInfo(item, type, size)) m_recInfo.append(item, type, size);
        }
        const auto count = static_cast<uint32_t>(symbols.size());
        m_recordSet = qen::rs::recordset(m_recInfo.fieldinfo_count(), m_recInfo.get_fieldinfo(), count);
        m_recordSet.set_reccount(count);
        for (uint32_t i = 0; i < count; ++i) m_recordSet.set_record_blank(static_cast<int>(i));
        m_recordIndex.clear();
        // The index must follow the order of the new records. A symbol listed twice keeps its
        // later record, since the second assignment replaces the first.
        for (uint32_t i = 0; i < count; ++i) m_recordIndex[symbols[i]] = static_cast<int>(i);
    }
    // Combo lists take their values from computed bars alone, so none of the steps below run for
    // them.
    if (m_kind == ListKindCombo) {
        FillCombo(symbols);
        return;
    }
    FillSnapshots(symbols, items);
    FillExtended(symbols, items);
    if (std::any_of(items.begin(), items.end(), IsFormulaItem)) FillFormulas(symbols);
    if (std::any_of(items.begin(), items.end(), [](unsigned short i) { return GetItemNoTypeVType(i) == item_kind::cloud_value; }))
        FillCloudValues(symbols);
}

void CQuoteListSource::FillSnapshots(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items)
{
    std::vector<uint16_t> snapshot_items;
    // Items from 40000 up are left to the extended, formula and cloud steps.
    for (const unsigned short item : items)
        if (item < 40000) snapshot_items.push_back(item);
    if (snapshot_items.empty()) return;
    qen::rs::recordset snapshots;
    if (QuoApi::GetMemoryRecordsetByItemno(snapshots, symbols, snapshot_items) != 0) return;
    // Answer rows are matched to symbols by position, row j to symbols[j], so the shorter of the
    // two counts bounds the loop.
    const uint32_t count = std::min<uint32_t>(snapshots.get_reccount(), static_cast<uint32_t>(symbols.size()));
    for (uint32_t j = 0; j < count; ++j) {
        const int record = FindRecord(symbols[j]);
        if (record >= 0) dm_copy_recordset(m_recordSet, static_cast<uint32_t>(record), snapshots, j, 1);
    }
}

void CQuoteListSource::FillExtended(const std::vector<symbol_info>& symbols, const std::vector<unsigned short>& items)
{
    for (const unsigned short item : items) {
        if (item < 40000 || item > 45999) continue;
        const int pos = m_recordSet.get_fieldinfo_pos(item);
        if (pos < 0) continue;
        for (const symbol_info& symbol : symbols) {
            const int record = FindRecord(symbol);
            if (record < 0) continue;
            // The field refers to the record's own storage: setting it below changes m_recordSet
            // without a write back.
            qen::rs::field field = m_recordSet.get_field(record, pos);
            if (item < 40010 || item > 40018) {
                GetXItemNoRecordField(symbol, item, field);
                continue;
            }
            // Items 40010 to 40018 come from the strategy ranking, looked up by symbol; a symbol
            // without a ranking entry keeps what its record holds.
            const auto ranked = std::find_if(m_ranking.begin(), m_ranking.end(),
                                             [&](const StrategyRankingRecord& r) { return r.symbol == symbol; });
            if (ranked == m_ranking.end()) continue;
            switch (item) {
                case 40010: field.set(ranked->name); break;
                case 40011: field.set(static_cast<unsigned int>(static_cast<uint16_t>(ranked->hisType))); break;
                case 40012: field.set(ranked->statisticalDate); break;
                case 40013: field.set(ranked->sortType); break;
                case 40014: field.set(ranked->selectedDate); break;
                case 40015: field.set(ranked->selectedPrice); break;
                case 40016: field.set(ranked->profitRate); break;
                case 40017: field.set(ranked->riskRate); break;
                // Only 40018 can arrive here, because the range check above sent the other numbers
                // away.
                default: field.set(ranked->netChangePer); break;
            }
        }
    }
}

// Each row of a symbol's formula memory belongs to one formula, named by its id field. That id and
// a field's item number together make the dynamic item number under which the list has its column,
// so the outputs of several formulas land side by side in one record.
void CQuoteListSource::FillFormulas(const std::vector<symbol_info>& symbols)
{
    for (const symbol_info& symbol : symbols) {
        const int record = FindRecord(symbol);
        if (record < 0) continue;
        qen::rs::recordset ta;
        // Results below 100 are accepted, not just 0; the validity and row count checks then
        // decide whether there is anything to copy.
        if (QuoApi::GetTAMemoryRecordset(symbol, ta) >= 100 || !ta.is_valid() || ta.get_reccount() == 0) continue;
        const int id_pos = ta.get_fieldinfo_pos(kTaIdItem);
        if (id_pos < 0) continue;
        for (uint32_t r = 0; r < ta.get_reccount(); ++r) {
            int ta_id = 0;
            ta.get_field(static_cast<int>(r), id_pos).get(ta_id);
            for (int f = 0; f < ta.get_fieldcount(); ++f) {
                const unsigned short item = CreateTADynaItemNo(ta.get_fieldinfo(f)->itemno, static_cast<unsigned short>(ta_id));
                const int pos = m_recordSet.get_fieldinfo_pos(item);
                if (pos < 0) continue;
                m_recordSet.get_field(record, pos).copy(ta.get_field(static_cast<int>(r), f));
            }
        }
    }
}

void CQuoteListSource::FillCloudValues(const std::vector<symbol_info>& symbols)
{
    for (const symbol_info& symbol : symbols) {
        const int record = FindRecord(symbol);
        if (record < 0) continue;
        // The record object writes through to m_recordSet, so filling it is enough.
        qen::rs::record values = m_recordSet.get_record(record);
        XCloudData::FillLatestValueRecord(symbol, values);
    }
}

// The last bar becomes the symbol's record, then price, previous close and change are derived from
// the last two closes. The bar is copied first so that the derived values replace whatever it
// brought for those items.
void CQuoteListSource::FillCombo(const std::vector<symbol_info>& symbols)
{
    for (const symbol_info& symbol : symbols) {
        const int record = FindRecord(symbol);
        if (record < 0) continue;
        qen::rs::recordset bars;
        if (!ReadComboHistory(symbol, bars) || !bars.is_valid() || bars.get_reccount() == 0) continue;
        const uint32_t last = bars.get_reccount() - 1;
        dm_copy_recordset(m_recordSet, static_cast<uint32_t>(record), bars, last, 1);
        float close = 0, previous = 0;
        if (const int pos = bars.get_fieldinfo_pos(kClose); pos >= 0) {
            bars.get_field(static_cast<int>(last), pos).get(close);
            // With a single bar there is no earlier close: previous stays 0, and the change
            // columns are not written below.
            if (last > 0) bars.get_field(static_cast<int>(last - 1), pos).get(previous);
        }
        auto put = [&](unsigned short item, float value) {
            if (const int pos = m_recordSet.get_fieldinfo_pos(item); pos >= 0) m_recordSet.get_field(record, pos).set(value);
        };
        put(kPrice, close);
        put(kPrevClose, previous);
        // Both closes must be positive, which also keeps the division from zero. Closes of 10 and
        // then 10.5 give a change of 0.5 and 5 percent.
        if (close > 0 && previous > 0) {
            put(kChange, close - previous);
            put(kChangePercent, (close - previous) / previous * 100);
        }
    }
}

// Returns -1 for a symbol that is not indexed or whose index lies past the present record count,
// so callers test for a negative result before touching a record.
int CQuoteListSource::FindRecord(const symbol_info& symbol) const
{
    const auto it = m_recordIndex.find(symbol);
    if (it == m_recordIndex.end() || it->second >= static_cast<int>(m_recordSet.get_reccount())) return -1;
    return it->second;
}

// On success the field refers to the stored value; when the column or record does not exist it
// returns false and leaves the field untouched.
bool CQuoteListSource::GetItemField(int record, unsigned short item, qen::rs::field& field) const
{
    const int pos = m_recordSet.get_fieldinfo_pos(item);
    if (pos < 0 || record < 0 || record >= static_cast<int>(m_recordSet.get_reccount())) return false;
    field = m_recordSet.get_field(record, pos);
    return true;
}

// A missing item reads as 0, the same as a stored zero, so callers cannot tell the two apart.
double CQuoteListSource::ReadDouble(int record, unsigned short item) const
{
    double value = 0;
    qen::rs::field field;
    if (GetItemField(record, item, field)) field.get(value);
    return value;
}
