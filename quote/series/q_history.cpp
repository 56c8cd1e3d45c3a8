/*
 * Routes the history calls of one symbol to the file object that holds the requested type. Reads,
 * recovery queries and history requests go through mapped_file, which turns the type into a stored
 * type and a multiplier; imports, repairs and downloads take stored types as they are. Both paths
 * end in lookup, which makes a file object on first use under the lock of its tree and hands out a
 * shared pointer, so the file work runs after that lock is released. The closing writes save the
 * day file first and then rebuild week and month from it.
 */
#include "quote/series/q_history.h"

#include <algorithm>
#include <cstdint>

#include "base/lock.h"
#include "base/logfile.h"
#include "base/recordset.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_hisfile.h"

namespace {

// One lock per tree serves the lookups of every set; it is never held during file work.
qen::lock::spin_lock& tree_lock(bool long_ago)
{
    // Being static, the two locks are shared by the q_history objects of all symbols, so what runs
    // under them must stay as short as a slot lookup or a copy of the pointers.
    static qen::lock::spin_lock main_tree;
    static qen::lock::spin_lock long_ago_tree;
    return long_ago ? long_ago_tree : main_tree;
}

// Index of a stored type in file_slots, or -1 for a type without a file of its own. The indexes
// must stay unique and below the array's size of 6, and the cases must match is_stored_type and
// the base types that get_real_type gives: a base type without a case here would end as no_file.
int slot_of(uint16_t stored_type)
{
    switch (stored_type) {
    case 1: return 0;
    case 2: return 1;
    case 101: return 2;
    case 102: return 3;
    case 103: return 4;
    case 201: return 5;
    default: return -1;
    }
}

}  // namespace

// The owner is kept as a plain pointer and is read by save_all and by the log lines of the closing
// writes, so it must still exist whenever those run.
q_history::q_history(q_symbol* owner) : m_owner(owner) {}

q_history::~q_history() = default;

// Leaves file untouched and answers false for a type slot_of does not know. Otherwise the caller
// becomes a further owner of the slot's object and can use it without the tree lock.
bool q_history::lookup(file_slots& slots, bool long_ago, uint16_t stored_type, std::shared_ptr<q_hisfile>& file)
{
    const int slot = slot_of(stored_type);
    if (slot < 0)
        return false;
    qen::lock::scoped_lock guard(tree_lock(long_ago));
    // Testing and filling the slot under one lock makes concurrent first callers share one object,
    // and with it the m_lock that import_records and check_and_repair hold during their file work.
    if (!slots[slot])
        slots[slot] = std::make_shared<q_hisfile>(stored_type, long_ago, this);
    file = slots[slot];
    return true;
}

bool q_history::get_hisfile(uint16_t stored_type, std::shared_ptr<q_hisfile>& file)
{
    return lookup(m_files, false, stored_type, file);
}

bool q_history::get_long_ago_hisfile(uint16_t stored_type, std::shared_ptr<q_hisfile>& file)
{
    return lookup(m_long_ago_files, true, stored_type, file);
}

// File and multiplier are fit for use only when the result is done. Type 4 gives the file of type
// 2 with multiplier 6; type 1000 stops at unknown_type with multiplier 0, before a slot is looked
// up.
dmresult_t q_history::mapped_file(bool long_ago, uint16_t type, std::shared_ptr<q_hisfile>& file, int& multiplier)
{
    uint16_t base = 0;
    if (!get_real_type(type, multiplier, base))
        return q_his_result::unknown_type;
    const bool found = long_ago ? get_long_ago_hisfile(base, file) : get_hisfile(base, file);
    return found ? q_result::done : q_his_result::no_file;
}

// ---- reads ----

dmresult_t q_history::count_in(bool long_ago, int& count, uint16_t type)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(long_ago, type, file, multiplier);
    // The file gets the requested type along with the multiplier, because building derived bars
    // needs both: the type chooses how bars are grouped, the multiplier how many go into one.
    return r == q_result::done ? file->get_count(count, type, multiplier) : r;
}

dmresult_t q_history::by_pos_in(bool long_ago, qen::rs::recordset& out, uint16_t type, int pos, int count,
                                const DividenMode& mode)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(long_ago, type, file, multiplier);
    return r == q_result::done ? file->get_by_pos(out, type, multiplier, pos, count, mode) : r;
}

dmresult_t q_history::by_date_in(bool long_ago, qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                 const qen::xdate& end, const DividenMode& mode)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(long_ago, type, file, multiplier);
    return r == q_result::done ? file->get_by_date(out, type, multiplier, begin, end, mode) : r;
}

int q_history::pos_by_date_in(bool long_ago, uint16_t type, const qen::xdate& date)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    // A position has no room for a result code, so an unknown type and a file that cannot be had
    // both come back as -1.
    return mapped_file(long_ago, type, file, multiplier) == q_result::done
               ? file->get_pos_by_date(type, multiplier, date)
               : -1;
}

// The type is not mapped here: records can only be merged into a stored type, so a derived one
// such as 3 or 104 ends as no_file instead of reaching its base file.
dmresult_t q_history::import_in(bool long_ago, const qen::rs::recordset& records, uint16_t stored_type)
{
    std::shared_ptr<q_hisfile> file;
    const bool found = long_ago ? get_long_ago_hisfile(stored_type, file) : get_hisfile(stored_type, file);
    return found ? file->import_records(records) : q_his_result::no_file;
}

dmresult_t q_history::get_count(int& count, uint16_t type) { return count_in(false, count, type); }
dmresult_t q_history::get_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count, const DividenMode& mode)
{
    return by_pos_in(false, out, type, pos, count, mode);
}
dmresult_t q_history::get_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                  const qen::xdate& end, const DividenMode& mode)
{
    return by_date_in(false, out, type, begin, end, mode);
}
int q_history::get_pos_by_date(uint16_t type, const qen::xdate& date) { return pos_by_date_in(false, type, date); }
dmresult_t q_history::import(const qen::rs::recordset& records, uint16_t stored_type)
{
    return import_in(false, records, stored_type);
}
dmresult_t q_history::get_long_ago_count(int& count, uint16_t type) { return count_in(true, count, type); }
dmresult_t q_history::get_long_ago_by_pos(qen::rs::recordset& out, uint16_t type, int pos, int count,
                                          const DividenMode& mode)
{
    return by_pos_in(true, out, type, pos, count, mode);
}
dmresult_t q_history::get_long_ago_by_date(qen::rs::recordset& out, uint16_t type, const qen::xdate& begin,
                                           const qen::xdate& end, const DividenMode& mode)
{
    return by_date_in(true, out, type, begin, end, mode);
}
int q_history::get_long_ago_pos_by_date(uint16_t type, const qen::xdate& date)
{
    return pos_by_date_in(true, type, date);
}
dmresult_t q_history::import_long_ago(const qen::rs::recordset& records, uint16_t stored_type)
{
    return import_in(true, records, stored_type);
}

dmresult_t q_history::get_recovery_range(date_range_t& range, uint16_t type)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(false, type, file, multiplier);
    if (r != q_result::done)
        return r;
    range = file->get_recovered_range();
    // The file counts its own stored bars, the caller asked in bars of its type: a count of 48
    // five-minute bars becomes 8 for type 4, whose multiplier is 6. The other members of the range
    // stay as the file gave them.
    if (multiplier > 0)
        range.count /= multiplier;
    return q_result::done;
}

bool q_history::is_recovered(uint16_t type)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    // An unknown type answers false, just like a file that is not yet recovered; a caller that
    // must tell them apart can use get_recovery_range, which returns the code.
    return mapped_file(false, type, file, multiplier) == q_result::done && file->is_recovered();
}

bool q_history::is_finished(uint16_t type)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    return mapped_file(false, type, file, multiplier) == q_result::done && file->is_finished();
}

dmresult_t q_history::check_and_repair_history_file(uint16_t stored_type)
{
    std::shared_ptr<q_hisfile> file;
    return get_hisfile(stored_type, file) ? file->check_and_repair() : q_his_result::no_file;
}

void q_history::clear_cache()
{
    for (bool long_ago : {false, true}) {
        // The pointers are copied under the tree lock and the files cleared after it is released,
        // so that no lookup of another symbol waits for them. The copies keep the objects alive
        // meanwhile, and empty slots are skipped rather than filled.
        file_slots files;
        {
            qen::lock::scoped_lock guard(tree_lock(long_ago));
            files = long_ago ? m_long_ago_files : m_files;
        }
        for (const auto& file : files)
            if (file)
                file->clear_cache();
    }
}

// ---- closing writes ----

// Logs a closing write that failed: "write <what> history file <market> <code> error <result>".
// Answers whether the write succeeded.
bool q_history::closing_write_done(const char* what, dmresult_t result) const
{
    if (q_result::succeeded(result))
        return true;
    q_logfile().Debug("write %s history file %02X %s error %d", what, m_owner->get_market()->get_id(),
                      m_owner->get_code().c_str(), result);
    return false;
}

dmresult_t q_history::save_daybase_history_file()
{
    q_logfile().Debug("write daily base history file %02X %s", m_owner->get_market()->get_id(),
                      m_owner->get_code().c_str());
    std::shared_ptr<q_hisfile> day, week, month;
    if (!get_hisfile(101, day) || !get_hisfile(102, week) || !get_hisfile(103, month))
        return q_his_result::no_file;
    // Week and month are rebuilt from the day file, so they must come after it and are left alone
    // when its write failed. A failed week does not stop the month. The result is done even after
    // a failed write, which shows only in the log.
    if (closing_write_done("day", day->save_day_from_memory())) {
        closing_write_done("week", week->rebuild_from_days());
        closing_write_done("month", month->rebuild_from_days());
    }
    return q_result::done;
}

dmresult_t q_history::save_minbase_history_file()
{
    q_logfile().Debug("write min base history file %02X %s", m_owner->get_market()->get_id(),
                      m_owner->get_code().c_str());
    std::shared_ptr<q_hisfile> one, five;
    if (!get_hisfile(1, one) || !get_hisfile(2, five))
        return q_his_result::no_file;
    // The two files do not depend on each other, so the second is written even if the first fails.
    closing_write_done("1 min", one->save_minute_bars());
    closing_write_done("5 min", five->save_minute_bars());
    return q_result::done;
}

dmresult_t q_history::save_5sbase_history_file()
{
    std::shared_ptr<q_hisfile> file;
    if (!get_hisfile(201, file))
        return q_his_result::no_file;
    closing_write_done("5s", file->save_5s_bars());
    return q_result::done;
}

// Outside server mode nothing is written and the result is done; in server mode with the history
// flag off it is local_suffices. The results of the three groups are not passed on, so that one
// group without a file does not keep the others from being saved.
dmresult_t q_history::save_all()
{
    q_module* module = m_owner->get_market()->get_module();
    if (!module->SVR_MODE())
        return q_result::done;
    if (!module->get_proc_history_flag())
        return q_result::local_suffices;
    save_daybase_history_file();
    save_minbase_history_file();
    save_5sbase_history_file();
    return q_result::done;
}

// ---- exchange ----

dmresult_t q_history::request_history(history_request_pkt2& req, bool restart)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(false, req.type, file, multiplier);
    if (r != q_result::done)
        return r;
    // The request is rewritten in place into the file's terms, so the caller finds it changed
    // afterwards: type 3 with count 100 becomes type 2 with count 300.
    req.type = file->get_type();
    // The product is formed in 64 bits and then clamped, as it can leave the 32-bit range:
    // 10,000,000 bars of type 2500 make 5,000,000,000 days, which is sent as 2,147,483,647.
    req.count = static_cast<int32_t>(std::clamp<int64_t>(int64_t{req.count} * multiplier, INT32_MIN, INT32_MAX));
    return file->request_history(req, restart);
}

dmresult_t q_history::recv_history_recovery(const history_response_pkt2& resp)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(false, resp.type, file, multiplier);
    return r == q_result::done ? file->recv_history_recovery(resp) : r;
}

dmresult_t q_history::recv_history_request(history_request_pkt2& req, history_response_pkt2& resp)
{
    std::shared_ptr<q_hisfile> file;
    int multiplier = 0;
    const dmresult_t r = mapped_file(false, req.type, file, multiplier);
    if (r != q_result::done)
        return r;
    // Only the type is turned into the stored one. The count goes on as it came, unlike in
    // request_history, which multiplies it.
    req.type = file->get_type();
    return file->recv_history_request(req, resp);
}

// Downloads work on stored types alone: this call, its two receiving counterparts and the update
// broadcast look the type up directly and answer no_file for a derived one.
dmresult_t q_history::download_history(download_history_request_pkt2& req, bool restart)
{
    std::shared_ptr<q_hisfile> file;
    return get_hisfile(req.type, file) ? file->download_history(req, restart) : q_his_result::no_file;
}

dmresult_t q_history::recv_download_history_request(const download_history_request_pkt2& req,
                                                    download_history_response_pkt2& resp)
{
    std::shared_ptr<q_hisfile> file;
    return get_hisfile(req.type, file) ? file->recv_download_history_request(req, resp) : q_his_result::no_file;
}

dmresult_t q_history::recv_download_history_recovery(const download_history_response_pkt2& resp)
{
    std::shared_ptr<q_hisfile> file;
    return get_hisfile(resp.type, file) ? file->recv_download_history_recovery(resp) : q_his_result::no_file;
}

dmresult_t q_history::recv_history_update_broadcast(const history_update_broadcast_pkt2& pkt)
{
    std::shared_ptr<q_hisfile> file;
    return get_hisfile(pkt.type, file) ? file->recv_history_update_broadcast(pkt) : q_his_result::no_file;
}
