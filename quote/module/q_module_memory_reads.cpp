// Snapshot reads: the caller's record set (or the item numbers it names) decides the fields,
// filled row by row from the symbols' snapshots with computed items.
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/item_catalogue.h"
#include "quote/module/q_module.h"
#include "quote/module/q_module_forward.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"

namespace {

// Fills record sets from symbol snapshots, one row per symbol. The caller either brings a set that
// already has fields or names item numbers, from which create_recordset builds one; both ways end
// in get_memory_recordset. A set without fields is refused as bad_recordset before any symbol is
// looked up.
bool has_fields(const qen::rs::recordset& rs)
{
    return rs.is_valid() && rs.get_fieldcount() > 0;
}

}  // namespace

qen::rs::recordset q_module::create_recordset(const std::vector<uint16_t>& items, uint32_t capacity)
{
    dm_rec_info info;
    for (uint16_t item : items)
        info.append(item);  // numbers the layout does not know are left out
    // If none of the numbers is known the set has no fields, and get_memory_recordset then refuses
    // it.
    return q_new_recordset(info, capacity);
}

bool q_module::get_itemno_type_info(uint16_t item, uint8_t& type, uint8_t& size)
{
    return dm_get_itemno_type_info(item, type, size);
}

dmresult_t q_module::get_memory_recordset(qen::rs::recordset& out, const symbol_info& symbol)
{
    if (!has_fields(out))
        return q_result::bad_recordset;
    return forward_to_symbol(symbol, [&](q_symbol& s) {
        // Whatever rows the caller had are replaced by one blank row, so an item left unfilled
        // cannot show an old value.
        if (!out.set_reccount(1) || !out.set_record_blank(0))
            return q_result::bad_recordset;
        const dmresult_t r = s.fill_memory_row(out, 0);
        if (!q_result::succeeded(r))
            out.set_reccount(0);
        return r;
    });
}

dmresult_t q_module::get_memory_recordset(qen::rs::recordset& out, const std::vector<symbol_info>& symbols)
{
    // The row count is fixed up front so that row i belongs to symbols[i]. The field test comes
    // first, so an invalid set is never resized.
    if (!has_fields(out) || !out.set_reccount(static_cast<uint32_t>(symbols.size())))
        return q_result::bad_recordset;
    for (size_t i = 0; i < symbols.size(); ++i) {
        const int row = static_cast<int>(i);
        out.set_record_blank(row);
        const dmresult_t r = forward_to_symbol(symbols[i], [&](q_symbol& s) { return s.fill_memory_row(out, row); });
        if (!q_result::succeeded(r))
            out.set_record_blank(row);  // a missing symbol or a failed fill leaves a blank row
    }
    // Single failures do not show in the result; only the blank rows tell of them.
    return q_result::done;
}

dmresult_t q_module::get_memory_recordset_by_itemno(qen::rs::recordset& out, const symbol_info& symbol,
                                                    const std::vector<uint16_t>& items)
{
    // Replaces whatever set the caller passed in, even if the read then fails.
    out = create_recordset(items, 1);
    return get_memory_recordset(out, symbol);
}

dmresult_t q_module::get_memory_recordset_by_itemno(qen::rs::recordset& out, const std::vector<symbol_info>& symbols,
                                                    const std::vector<uint16_t>& items)
{
    out = create_recordset(items, static_cast<uint32_t>(symbols.size()));
    return get_memory_recordset(out, symbols);
}

bool q_module::need_request_memory_itemno(const symbol_info& symbol, uint16_t item) const
{
    // An unknown symbol needs no request, so the answer for it is false.
    return symbol_value(symbol, false, [&](q_symbol& s) { return s.need_request_memory_itemno(item); });
}

bool q_module::active_memory_maybe_timeout(const symbol_info& symbol) const
{
    return symbol_value(symbol, false, [](q_symbol& s) { return s.active_memory_maybe_timeout(); });
}
