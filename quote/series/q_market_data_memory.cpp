// The snapshot files of a market: the changing part of every symbol's snapshot (plain and
// index symbols apart, to show the last known values after a restart) and the static part as
// the server sent it.
#include <memory>

#include "base/logfile.h"
#include "platform/codec/dm_crc.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_memory.h"

using qen::rs::recordset;

namespace {

// Has the bit that recv_sta_memory_recovery tests as 0x80, so a response that still carries it
// when it leaves recv_static_memory_request is taken as failed by the receiver.
constexpr uint8_t not_answered = 128;
// Tells the asking side that its count and checksum match: no records travel, and it neither saves
// nor applies anything.
constexpr uint8_t copy_current = 1;

// A snapshot list with the code (item 14) added, as the snapshot files hold it.
recordset with_code(const dm_rec_info& list)
{
    // A copy, because the caller's list is const and may lack item 14.
    dm_rec_info fields = list;
    if (!fields.get_fieldinfo_by_item(14))
        fields.append(14);
    return recordset(fields.fieldinfo_count(), fields.get_fieldinfo(), 0);
}

// Hands each record whose code (field `pos`) names a symbol of the market to `give`.
template <class Give>
void for_each_symbol_row(const q_market& market, const recordset& records, int pos, Give give)
{
    for (int row = 0; row < static_cast<int>(records.get_reccount()); ++row) {
        std::string code;
        records.get_field(row, pos).get(code);
        std::shared_ptr<q_symbol> symbol;
        // Rows with an empty code, or a code the market does not know, are skipped and do not fail
        // the load.
        if (!code.empty() && market.get_symbol(code, symbol))
            give(*symbol, row);
    }
}

}  // namespace

// The format needs exactly one integer conversion, for the market id: id 10 with "StaMem_%02X.rs"
// gives StaMem_0A.rs under the memory path.
std::string q_market_data::mem_file(const char* format) const
{
    char name[64];
    std::snprintf(name, sizeof name, format, m_market->get_id());
    return m_market->get_mem_path() + "/" + name;
}

// Gathers one row per symbol into two sets, drops the rows that are not of the current trade date,
// then writes each set to its own file.
dmresult_t q_market_data::save_active_memory()
{
    q_logfile().Debug("write active memory file %02X", m_market->get_id());
    const auto plain_list = m_market->get_active_memory_rec_info();
    const auto index_list = m_market->get_active_memory_i_rec_info();
    if (!plain_list || !index_list)
        return q_result::bad_recordset;
    recordset sets[2] = {with_code(*plain_list), with_code(*index_list)};
    const qen::xdate trade_date = m_market->get_trade_date();
    std::vector<std::string> codes;
    m_market->get_symbol_codes(codes);
    for (const std::string& code : codes) {
        std::shared_ptr<q_symbol> symbol;
        if (!m_market->get_symbol(code, symbol))
            continue;
        const auto memory = symbol->get_memory(false);
        if (!memory)
            continue;
        recordset& set = sets[symbol->is_index() ? 1 : 0];
        // The count before the append is the index of the new row. The row must exist before
        // get_record, which fills a record in place.
        const uint32_t row = set.get_reccount();
        if (!set.set_reccount(row + 1) || !set.set_record_blank(static_cast<int>(row)))
            continue;
        // load_active finds the symbol again through this code, so a row without it would be
        // skipped after a restart.
        set.get_field(static_cast<int>(row), set.get_fieldinfo_pos(14)).set(code);
        bool keep = q_result::succeeded(memory->get_record(set, static_cast<int>(row)));
        // A symbol whose last snapshot is from an earlier trade date is left out. When the list
        // has no item 102 there is no date to compare and the row stays.
        if (const int date_pos = set.get_fieldinfo_pos(102); keep && date_pos >= 0) {
            qen::xdate date;
            set.get_field(static_cast<int>(row), date_pos).get(date);
            keep = date == trade_date;
        }
        // Cutting the count removes the right row because it is the last one: with 7 rows kept,
        // the new row has index 7, and going back from 8 to 7 drops it.
        if (!keep)
            set.set_reccount(row);
    }
    // Taken only for the writing, not while the rows are gathered; save_static_memory uses the
    // same lock. If the first write fails, the second is not tried.
    qen::lock::scoped_lock guard(m_write_lock);
    if (!q_write_day_file(mem_file("ActMem_%02X.rs"), sets[0]) ||
        !q_write_day_file(mem_file("ActMem_I_%02X.rs"), sets[1]))
        return q_result::write_failed;
    return q_result::done;
}

dmresult_t q_market_data::load_active(bool index)
{
    recordset records;
    if (q_read_day_file(mem_file(index ? "ActMem_I_%02X.rs" : "ActMem_%02X.rs"), records) != q_day_file_state::ok)
        return q_result::open_failed;
    const int pos = records.get_fieldinfo_pos(14);
    // Without item 14 no row can be matched to a symbol, so the whole file is refused.
    if (pos < 0)
        return q_result::bad_value;
    for_each_symbol_row(*m_market, records, pos,
                        [&](q_symbol& symbol, int row) { symbol.set_active_memory(records, row); });
    return q_result::done;
}

dmresult_t q_market_data::load_active_memory()
{
    return load_active(false);
}

dmresult_t q_market_data::load_active_index_memory()
{
    return load_active(true);
}

// ---- static snapshot table ----

dmresult_t q_market_data::read_static_memory(recordset& records)
{
    return q_read_day_file(mem_file("StaMem_%02X.rs"), records) == q_day_file_state::ok ? q_result::done
                                                                                         : q_result::open_failed;
}

dmresult_t q_market_data::save_static_memory(const recordset& records)
{
    // An empty set is refused before the write, so it cannot replace the stored file.
    if (!records.is_valid() || records.get_reccount() == 0)
        return q_result::bad_recordset;
    qen::lock::scoped_lock guard(m_write_lock);
    return q_write_day_file(mem_file("StaMem_%02X.rs"), records) ? q_result::done : q_result::write_failed;
}

dmresult_t q_market_data::apply_static_memory(const recordset& records)
{
    if (!records.is_valid() || records.get_reccount() == 0)
        return q_result::bad_recordset;
    // Item 2 is preferred as the symbol's code, with item 14 as the fallback; q_memory answers
    // both items with the same code.
    int pos = records.get_fieldinfo_pos(2);
    if (pos < 0)
        pos = records.get_fieldinfo_pos(14);
    if (pos < 0)
        return q_result::bad_value;
    for_each_symbol_row(*m_market, records, pos,
                        [&](q_symbol& symbol, int row) { symbol.set_static_memory(records, row); });
    return q_result::done;
}

// Describes the local file to the server by row count and checksum. An unreadable file is no error
// here: both become 0, and a checksum of 0 never counts as a match on the other side, so the full
// table comes back.
dmresult_t q_market_data::request_static_memory(sta_memory_request_pkt2& req)
{
    recordset records;
    const bool read = read_static_memory(records) == q_result::done;
    req.count = read ? records.get_reccount() : 0;
    req.crc = read ? dm_recordset_crc64(records) : 0;
    return q_result::done;
}

dmresult_t q_market_data::recv_static_memory_request(const sta_memory_request_pkt2& req,
                                                     sta_memory_response_pkt2& resp)
{
    resp.market = req.market;
    resp.flag = not_answered;
    recordset records;
    if (read_static_memory(records) != q_result::done)
        return q_result::open_failed;
    const uint64_t crc = dm_recordset_crc64(records);
    // Both numbers must agree. With 500 rows on file, a request with 500 and the same checksum
    // gets only the flag; one with 499 gets all the records.
    if (crc != 0 && req.crc == crc && req.count == records.get_reccount()) {
        resp.flag = copy_current;
        return q_result::done;
    }
    resp.flag = 0;
    resp.rs = records;
    return q_result::done;
}

// Ends in one of three ways: a failed answer, a copy that is already current, or new records to
// save and apply. The event is pushed in each case, so its receivers hear of failures too.
dmresult_t q_market_data::recv_sta_memory_recovery(const sta_memory_response_pkt2& resp)
{
    auto event = std::make_shared<dm_evt_sta_memory_recovery>();
    event->market = m_market->get_id();
    dmresult_t result = q_result::done;
    if (resp.flag & 0x80) {
        result = q_result::failed;
    } else if (resp.flag != copy_current) {
        if (resp.rs.is_valid() && resp.rs.get_reccount() > 0) {
            save_static_memory(resp.rs);
            // The result of applying decides both the answer and the event's flag; the saving does
            // not affect them.
            result = apply_static_memory(resp.rs);
            event->applied = q_result::succeeded(result) ? 1 : 0;
        } else {
            result = q_result::bad_recordset;
        }
    }
    m_market->get_module()->push_event(event);
    return result;
}
