// The day's analysis signals of one market group, in order of arrival: pushed signals are
// appended, earlier signals are fetched page by page and put in front. A signal that the
// list already holds (a page overlapping the pushes, a push repeated in a page) is kept once.
// In server mode the list is saved to a file per group and day and answers page requests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "base/lock.h"
#include "base/recordset.h"
#include "base/xdate.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets_fwd.h"
#include "quote/module/q_result.h"

class q_module;

class q_tasignal {
public:
    q_tasignal(uint8_t group, q_module* module);
    virtual ~q_tasignal() = default;
    q_tasignal(const q_tasignal&) = delete;
    q_tasignal& operator=(const q_tasignal&) = delete;

    uint8_t get_group() const { return m_group; }
    dmresult_t get_count(int32_t& count);
    dmresult_t get_recordset(qen::rs::recordset& out, int32_t first, int32_t count);
    dmresult_t check_rt_data();
    dmresult_t recv_new(const ta_signal_broadcast_pkt2& pkt);
    dmresult_t fill_request(ta_signal_request_pkt2& req);
    dmresult_t fill_response(const ta_signal_request_pkt2& req, ta_signal_response_pkt2& resp);
    dmresult_t recv_recovery(const ta_signal_response_pkt2& resp);
    bool save();
    void load();

    // The file of the list's date: "<signal folder>/sig_%02X_%08d.rs".
    std::string file_path() const;

private:
    // All called with the lock held.
    bool save_locked();
    void load_locked();
    void reset_records();
    void rebuild_keys();
    std::string key_of(int index) const;
    template <class E>
    void raise(const std::shared_ptr<E>& event) const;

    q_module* m_module;
    uint8_t m_group;
    qen::lock::spin_lock m_lock;
    dm_rec_info m_rec_info;
    qen::xdate m_date;
    uint8_t m_request_state = 0;  // 0 none, 1 requested, 2 answered
    qen::rs::recordset m_signals;
    std::unordered_set<std::string> m_keys;  // the bytes of every held signal
    int32_t m_saved_count = 0;
    int32_t m_page_pos = -1;  // server position of the oldest signal fetched; 0: all fetched
    int64_t m_last_save = 0;
};
