/*
 * Helpers that take a symbol to its module, snapshot store and intraday day, and that build,
 * resize and copy record sets. The module is reached through the symbol's market, and a symbol
 * without one counts as not in server mode and raises no events.
 */
#include "quote/series/q_series_util.h"

#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_push_scope.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_memory.h"

q_module* q_module_of(const q_symbol& symbol)
{
    return symbol.get_market() ? symbol.get_market()->get_module() : nullptr;
}

bool q_server_mode(const q_symbol& symbol)
{
    const q_module* module = q_module_of(symbol);
    return module && module->SVR_MODE();
}

void q_push_event(const q_symbol& symbol, const std::shared_ptr<qen::evt::evtbase>& event)
{
    if (q_module* module = q_module_of(symbol))
        module->push_event(event);
}

q_snapshot_ref q_snapshot_of(q_symbol& symbol)
{
    // The reference made here takes no share of the store, so it must not outlive the push that
    // holds it.
    if (const std::shared_ptr<q_memory>* held = q_push_scope::memory_for(&symbol))
        return q_snapshot_ref(held->get());
    return q_snapshot_ref(symbol.get_memory(false));
}

qen::xdate q_intraday_day(const q_symbol& symbol)
{
    const q_market* market = symbol.get_market();
    if (market && market->get_id() == q_overseas_market)
        return market->get_intraday_date();
    return symbol.get_trade_date();
}

bool q_in_early_morning_pause(const q_symbol& symbol)
{
    if (!q_server_mode(symbol))
        return false;
    // Server mode was confirmed above, which implies that the market pointer is not null.
    const uint8_t market = symbol.get_market()->get_id();
    if (!((market >= 5 && market <= 9) || market == 0x0B))
        return false;
    const uint32_t now = qen::xtime::get_currtime().get_time();
    // Times compare as HHMMSS numbers: 60001 + 25498 = 85499, so 08:54:59 (85459) is inside and
    // 09:00:00 (90000) is not. The first test keeps the unsigned subtraction from wrapping.
    return now >= 60001 && now - 60001 <= 25498;
}

qen::rs::recordset q_new_recordset(const std::shared_ptr<const dm_rec_info>& list, uint32_t capacity)
{
    if (!list || list->empty())
        return {};
    return qen::rs::recordset(list->fieldinfo_count(), list->get_fieldinfo(), capacity);
}

bool q_resize_records(qen::rs::recordset& records, uint32_t count)
{
    const uint32_t old_count = records.get_reccount();
    if (!records.set_reccount(count))
        return false;
    // Growing from 3 to 5 blanks records 3 and 4; shrinking blanks nothing.
    for (uint32_t i = old_count; i < count; ++i)
        records.set_record_blank(static_cast<int>(i));
    return true;
}

bool q_copy_out(qen::rs::recordset& out, const std::shared_ptr<const dm_rec_info>& list,
                const qen::rs::recordset& src, uint32_t pos, uint32_t count)
{
    if (!out.is_valid())
        out = q_new_recordset(list, count);
    if (!out.is_valid())
        return false;
    // Dropping to 0 first makes every record count as added, so the resize blanks them all and no
    // old value stays in a field the source lacks.
    out.set_reccount(0);
    if (!q_resize_records(out, count))
        return false;
    return count == 0 || dm_copy_recordset(out, 0, src, pos, count);
}
