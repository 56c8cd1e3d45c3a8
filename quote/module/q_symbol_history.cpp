// The symbol's history set, ex-rights records, share-structure and company-information
// stores: made on first demand under the symbol's lock and handed the module's calls.
#include <algorithm>

#include "base/binbuffer.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_F10file.h"
#include "quote/series/q_exdata.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"

namespace {

// One lock for the ex-rights records of every symbol of the process.
qen::lock::rwlock& dividen_lock()
{
    // The lock is built on the first call, which C++ makes thread-safe. As all symbols share it, a
    // write for one symbol holds up readers of every other.
    static qen::lock::rwlock lock;
    return lock;
}

// Calls `op` on the store, or answers `missing` without one.
template <class Store, class Op>
auto with_store(const std::shared_ptr<Store>& store, decltype(std::declval<Op>()(*store)) missing, Op op)
{
    // The type of `missing` is taken from what `op` returns, so one helper serves result codes, -1
    // for positions and false for flags. The caller's temporary pointer lives until the call ends,
    // which keeps the store alive while `op` runs, and the symbol's lock is no longer held by
    // then.
    return store ? op(*store) : missing;
}

}  // namespace

// ---- stores ----

std::shared_ptr<q_history> q_symbol::get_history(bool create)
{
    // The flag is tested before the member, so with history switched off the answer is null even
    // if a set was made earlier and whatever `create` says.
    if (!m_market->get_module()->get_proc_history_flag())
        return nullptr;
    // Test, creation and the copy of the pointer all happen under the lock. Without it two first
    // callers could each make a set and work on different ones.
    qen::lock::scoped_lock guard(m_lock);
    // The constructor runs while the lock is held, so other threads asking this symbol for a store
    // wait until it is finished.
    if (!m_history && create)
        m_history = std::make_shared<q_history>(this);
    return m_history;
}

// No flag and no `create` argument apply here, so the result is never null. The share-structure
// calls below rely on that and use it without a test.
std::shared_ptr<q_exdata> q_symbol::get_exdata()
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_exdata)
        m_exdata = std::make_shared<q_exdata>(this);
    return m_exdata;
}

// There is one store for each page number, found by a linear search and made on the first use of
// that page. The key is a uint8_t, so the list cannot grow beyond 256 entries. The result is never
// null.
std::shared_ptr<q_F10file> q_symbol::get_F10file(uint8_t page)
{
    qen::lock::scoped_lock guard(m_lock);
    for (const auto& file : m_F10files)
        if (file->get_page() == page)
            return file;
    // The new entry is copied out before the guard lets go; a reference into the vector would not
    // survive another thread's push_back that moves the elements.
    m_F10files.push_back(std::make_shared<q_F10file>(page, this));
    return m_F10files.back();
}

// Never null, like get_exdata(); one object serves the financial and shareholder calls alike.
std::shared_ptr<q_F10data> q_symbol::get_F10data()
{
    qen::lock::scoped_lock guard(m_lock);
    if (!m_F10data)
        m_F10data = std::make_shared<q_F10data>(this);
    return m_F10data;
}

// ---- ex-rights records ----

void q_symbol::get_dividen_info(std::vector<XdrRecord>& records) const
{
    // The caller's vector is replaced by a full copy, so it can be used after the lock is
    // released.
    qen::lock::scoped_lock guard(dividen_lock().rlocker());
    records = m_dividends;
}

// Unlike the overload without dates, this one appends and leaves what `records` already holds.
// Both bounds are inclusive and an empty date leaves its side open: with records on the 10th, 20th
// and 30th, begin 10 and end 20 add the first two, and an empty begin with end 20 adds the same
// two.
void q_symbol::get_dividen_info(std::vector<XdrRecord>& records, const qen::xdate& begin, const qen::xdate& end) const
{
    qen::lock::scoped_lock guard(dividen_lock().rlocker());
    // Each bound is written as a negated "less than", which is what lets a record dated exactly on
    // the bound through. The whole list is scanned, so its order does not matter for the choice,
    // only for the order of the output.
    for (const XdrRecord& r : m_dividends)
        if ((begin.isempty() || !(r.date < begin)) && (end.isempty() || !(end < r.date)))
            records.push_back(r);
}

// Looks for an exact date, not the nearest one. When nothing matches, `record` keeps its former
// contents, so the return value must be tested first.
bool q_symbol::get_dividen_info(XdrRecord& record, const qen::xdate& date) const
{
    qen::lock::scoped_lock guard(dividen_lock().rlocker());
    const auto it = std::find_if(m_dividends.begin(), m_dividends.end(),
                                 [&](const XdrRecord& r) { return r.date == date; });
    if (it == m_dividends.end())
        return false;
    // Copied while the read lock is still held, because the iterator points into the shared list
    // that set_dividen_info() may replace.
    record = *it;
    return true;
}

// The list is replaced as a whole, never merged, so an empty vector removes all records. Readers
// see either the old list or the new one. Records keep the order given; nothing is sorted or
// checked for duplicate dates.
void q_symbol::set_dividen_info(const std::vector<XdrRecord>& records)
{
    qen::lock::scoped_lock guard(dividen_lock().wlocker());
    m_dividends = records;
}

// ---- history ----

namespace {

// The history calls below ask for creation, so they find no set only when the module's history
// flag is off; this is then their answer.
constexpr dmresult_t missing = q_result::not_found;

}  // namespace

dmresult_t q_symbol::request_hisotry(history_request_pkt2& req, bool restart)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.request_history(req, restart); });
}

// A peer's request also makes the set when it is the first use, so serving others does not depend
// on an earlier local call.
dmresult_t q_symbol::recv_history_request(history_request_pkt2& req, history_response_pkt2& resp)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.recv_history_request(req, resp); });
}

dmresult_t q_symbol::recv_history_recovery(const history_response_pkt2& resp)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.recv_history_recovery(resp); });
}

dmresult_t q_symbol::download_hisotry(download_history_request_pkt2& req, bool restart)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.download_history(req, restart); });
}

dmresult_t q_symbol::recv_download_history_request(const download_history_request_pkt2& req,
                                                   download_history_response_pkt2& resp)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.recv_download_history_request(req, resp); });
}

dmresult_t q_symbol::recv_download_history_recovery(const download_history_response_pkt2& resp)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.recv_download_history_recovery(resp); });
}

dmresult_t q_symbol::recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.recv_history_update_broadcast(pkt); });
}

dmresult_t q_symbol::import_history(const qen::rs::recordset& records, uint16_t type)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.import(records, type); });
}

// Worked out from the symbol and the type alone: no history set is made, and the history flag
// plays no part.
int q_symbol::get_minbase_history_count_preday(uint16_t type) const
{
    return q_history::get_minute_bars_per_day(*this, type);
}

// With history switched off `count` is not written, so callers must look at the result before
// using it.
dmresult_t q_symbol::get_history_count(uint16_t type, int& count)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.get_count(count, type); });
}

dmresult_t q_symbol::get_history_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count,
                                        const DividenMode& mode)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.get_by_pos(out, type, pos, count, mode); });
}

dmresult_t q_symbol::get_history_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                         const qen::xdate& end, const DividenMode& mode)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.get_by_date(out, type, begin, end, mode); });
}

// The answer is a position and not a result code, so -1 stands for "no history set" here.
int q_symbol::get_history_pos_by_date(uint16_t type, const qen::xdate& date)
{
    return with_store(get_history(true), -1, [&](q_history& h) { return h.get_pos_by_date(type, date); });
}

dmresult_t q_symbol::import_long_ago_history(const qen::rs::recordset& records, uint16_t type)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.import_long_ago(records, type); });
}

dmresult_t q_symbol::get_long_ago_history_count(uint16_t type, int& count)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.get_long_ago_count(count, type); });
}

dmresult_t q_symbol::get_long_ago_history_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count,
                                                 const DividenMode& mode)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.get_long_ago_by_pos(out, type, pos, count, mode); });
}

dmresult_t q_symbol::get_long_ago_history_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                                  const qen::xdate& end, const DividenMode& mode)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.get_long_ago_by_date(out, type, begin, end, mode); });
}

int q_symbol::get_long_ago_history_pos_by_date(uint16_t type, const qen::xdate& date)
{
    return with_store(get_history(true), -1, [&](q_history& h) { return h.get_long_ago_pos_by_date(type, date); });
}

// The set's own method takes the output first and the type second, the reverse of this signature.
dmresult_t q_symbol::get_history_recovery_range(uint16_t type, date_range_t& range)
{
    return with_store(get_history(true), missing, [&](q_history& h) { return h.get_recovery_range(range, type); });
}

// False also comes back when history is switched off, so it does not prove that a recovery is
// still due. The same holds for history_is_finished().
bool q_symbol::history_is_recovered(uint16_t type)
{
    return with_store(get_history(true), false, [&](q_history& h) { return h.is_recovered(type); });
}

bool q_symbol::history_is_finished(uint16_t type)
{
    return with_store(get_history(true), false, [&](q_history& h) { return h.is_finished(type); });
}

// The three save calls go through the creating getter too, so saving a symbol whose history was
// never used makes its set first.
dmresult_t q_symbol::save_daybase_history_file()
{
    return with_store(get_history(true), missing, [](q_history& h) { return h.save_daybase_history_file(); });
}

dmresult_t q_symbol::save_minbase_history_file()
{
    return with_store(get_history(true), missing, [](q_history& h) { return h.save_minbase_history_file(); });
}

dmresult_t q_symbol::save_5sbase_history_file()
{
    return with_store(get_history(true), missing, [](q_history& h) { return h.save_5sbase_history_file(); });
}

dmresult_t q_symbol::check_and_repair_history_file(uint16_t type)
{
    return with_store(get_history(true), missing,
                      [&](q_history& h) { return h.check_and_repair_history_file(type); });
}

// ---- share structure ----

dmresult_t q_symbol::request_shr_stru(shr_stru_request_pkt2& req)
{
    // The returned pointer is a temporary that lasts to the end of the statement, so the store
    // stays alive through the call without a local variable.
    return get_exdata()->fill_request(req);
}

dmresult_t q_symbol::recv_shr_stru_request(const shr_stru_request_pkt2& req, shr_stru_response_pkt2& resp)
{
    return get_exdata()->fill_response(req, resp);
}

dmresult_t q_symbol::recv_shr_stru_recovery(const shr_stru_response_pkt2& resp)
{
    return get_exdata()->apply_response(resp);
}

dmresult_t q_symbol::get_shr_stru(qen::rs::recordset& out)
{
    return get_exdata()->get_shr_stru(out);
}

// ---- company information ----

dmresult_t q_symbol::request_F10file(F10_request_pkt2& req)
{
    // The page in the packet chooses the store, and a page seen for the first time gets a new one.
    return get_F10file(req.page)->fill_request(req);
}

dmresult_t q_symbol::recv_F10file_request(const F10_request_pkt2& req, F10_response_pkt2& resp)
{
    return get_F10file(req.page)->fill_response(req, resp);
}

// The reply is filed under the page it names itself; it is not matched here against an earlier
// request.
dmresult_t q_symbol::recv_F10file_recovery(const F10_response_pkt2& resp)
{
    return get_F10file(resp.page)->apply_response(resp);
}

dmresult_t q_symbol::get_F10_content(uint8_t page, qen::binbuffer& content)
{
    return get_F10file(page)->get_content(content);
}

// No packet is filled here; the answer depends only on whether a date is held. Without one it is
// `done`, with one it is `local_suffices`, so the two must not be treated as the same success.
dmresult_t q_symbol::request_F10_qua_fin()
{
    return get_F10data()->get_qua_fin_date().isempty() ? q_result::done : q_result::local_suffices;
}

dmresult_t q_symbol::recv_F10_qua_fin_request(const F10_qua_fin_request_pkt2& req, F10_qua_fin_response_pkt2& resp)
{
    return get_F10data()->fill_qua_fin_response(req, resp);
}

dmresult_t q_symbol::set_qua_fin(const qen::rs::recordset& records, uint32_t first, uint32_t count)
{
    return get_F10data()->set_qua_fin(records, first, count);
}

dmresult_t q_symbol::get_qua_fin_recordset(qen::rs::recordset& out)
{
    return get_F10data()->get_qua_fin(out);
}

// The same rule as request_F10_qua_fin(), applied to each `kind` separately: a date held for one
// kind does not answer for another.
dmresult_t q_symbol::request_F10_shareholder(uint8_t kind)
{
    return get_F10data()->get_shareholder_date(kind).isempty() ? q_result::done : q_result::local_suffices;
}

dmresult_t q_symbol::recv_F10_shareholder_request(const F10_shareholder_request_pkt2& req,
                                                  F10_shareholder_response_pkt2& resp)
{
    return get_F10data()->fill_shareholder_response(req, resp);
}

dmresult_t q_symbol::recv_F10_shareholder_recovery(const F10_shareholder_response_pkt2& resp)
{
    return get_F10data()->apply_shareholder_response(resp);
}

dmresult_t q_symbol::clear_shareholder()
{
    get_F10data()->clear_shareholder();
    return q_result::done;
}

// Only kind 1 goes to the main list. Every other value, 0 included, goes to add_cir_shareholder(),
// so no kind is refused here.
dmresult_t q_symbol::set_shareholder(uint8_t kind, const shareholder_info_t& record)
{
    const auto data = get_F10data();
    return kind == 1 ? data->add_main_shareholder(record) : data->add_cir_shareholder(record);
}

dmresult_t q_symbol::get_main_sharedholder(std::vector<shareholder_info_t>& out)
{
    return get_F10data()->get_main_shareholder(out);
}

dmresult_t q_symbol::get_cir_sharedholder(std::vector<shareholder_info_t>& out)
{
    return get_F10data()->get_cir_shareholder(out);
}
