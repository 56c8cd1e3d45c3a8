// The call-auction line of one symbol for its trading day: a record for every pushed
// snapshot that arrives inside one of the market's two auction windows and carries auction
// items. A client keeps it in memory and completes it from the server; a server also keeps a
// file per day and answers requests from it.
#pragma once

#include <cstdint>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"
#include "quote/series/q_reused_event.h"

struct dm_evt_new_auc;
class q_symbol;
struct q_push_moment;
class q_memory;

class q_aucfile {
public:
    explicit q_aucfile(q_symbol* owner);
    virtual ~q_aucfile();
    q_aucfile(const q_aucfile&) = delete;
    q_aucfile& operator=(const q_aucfile&) = delete;

    dmresult_t get_count(int& count, const qen::xdate& date);
    dmresult_t get_records(qen::rs::recordset& out, const qen::xdate& date);
    // A snapshot pushed at `moment`, in the auction windows.
    dmresult_t add_from_memory(const qen::rs::recordset& pushed, const q_push_moment& moment);
    dmresult_t check();
    void clear();
    dmresult_t fill_request(auc_request_pkt2& req, bool restart);
    dmresult_t fill_response(const auc_request_pkt2& req, auc_response_pkt2& resp);
    dmresult_t apply_response(auc_response_pkt2& resp);
    // Server mode only; false when the file could not be written.
    bool save();

private:
    std::string path() const;
    void load();
    bool save_locked();
    // Moves to the symbol's trade date when it is another one (see the .cpp).
    void follow_day_locked();
    bool in_window(const qen::xtime& time) const;
    // Appends one record from the snapshot; false (nothing kept) without a valid auction price.
    bool append_from_snapshot(const qen::xtime& time, q_memory& memory);

    q_symbol* m_owner;
    qen::lock::spin_lock m_lock;
    qen::xdate m_day;
    qen::rs::recordset m_records;
    int32_t m_saved = 0;
    int32_t m_known = 0;
    int64_t m_last_save_check = 0;
    q_reused_event<dm_evt_new_auc> m_event;
};
